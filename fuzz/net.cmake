# Replies come from anything on the network: the ArtPollReply parser and the grouping
# behind it must hold for any datagram.
kobli_add_fuzzer(fuzz_artpoll_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net/ArtPollReplyFuzz.cpp
  LIBS kobli_net)
