# Checks the node's USB identifiers (cache variables KOBLI_USB_VID / KOBLI_USB_PID,
# decimal or 0x-hex) and sets KOBLI_USB_VID_DEC / KOBLI_USB_PID_DEC (decimal) and
# KOBLI_USB_VID_HEX4 / KOBLI_USB_PID_HEX4 (four lower-case hex digits, as udev
# rules write them) and KOBLI_USB_VID_HEX4_UPPER / KOBLI_USB_PID_HEX4_UPPER (as
# the kernel writes them in modaliases).
function(kobli_usb_id name value)
  if(NOT value MATCHES "^(0[xX][0-9a-fA-F]+|[0-9]+)$")
    message(FATAL_ERROR "${name}=${value}: expected a number such as 0x1209")
  endif()
  math(EXPR dec "${value}")
  if(dec LESS 0 OR dec GREATER 65535)
    message(FATAL_ERROR "${name}=${value}: a USB identifier has 16 bits")
  endif()
  math(EXPR hex "${dec}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 hex)
  string(TOLOWER "${hex}" hex)
  string(LENGTH "${hex}" len)
  while(len LESS 4)
    string(PREPEND hex "0")
    math(EXPR len "${len} + 1")
  endwhile()
  set(${name}_DEC "${dec}" PARENT_SCOPE)
  set(${name}_HEX4 "${hex}" PARENT_SCOPE)
  string(TOUPPER "${hex}" hex)
  set(${name}_HEX4_UPPER "${hex}" PARENT_SCOPE)
endfunction()

kobli_usb_id(KOBLI_USB_VID "${KOBLI_USB_VID}")
kobli_usb_id(KOBLI_USB_PID "${KOBLI_USB_PID}")
