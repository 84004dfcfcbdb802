"""Drives the real kobli-setup binary through the accessibility bus (AT-SPI).

Shared by every end-to-end test. Typical use:

    from kobli_e2e import KobliApp, fail
    with KobliApp(["--simulate=/tmp/node.bin"]) as app:
        app.wait_for_label("I cannot find my Kobli.. :(")
        app.press("Next")                      # accessibility action, for plain buttons
        app.click("Save to file")              # real mouse, for buttons that open a modal dialog
        app.screenshot("save-page")            # KOBLI_ARTIFACTS/save-page.png
        rc = app.close()                       # close box; returns the exit code

Environment (set by ctest): KOBLI_BIN, the binary; KOBLI_ARTIFACTS, where screenshots and
the program's output go; KOBLI_TEST_TIME_SCALE, a factor for every time-out (sanitizer
builds run and exit several times slower; a higher load raises it, see time_scale).
DISPLAY and the session bus come from scripts/with-display.sh. Nothing here sleeps
blindly: every wait polls a condition until a time-out.
"""
import os
import subprocess
import sys
import time

import pyatspi

TITLE = "Kobli Setup by Tarvo lighting"
TIME_SCALE = float(os.environ.get("KOBLI_TEST_TIME_SCALE", "1"))


class E2EFailure(Exception):
    pass


def fail(message):
    raise E2EFailure(message)


def time_scale():
    """The factor for time-outs now: TIME_SCALE, or the machine's load (runnable processes
    per core, at most 4) when that is higher. The factor a run starts with follows the load
    at its start, and a suite started on a quiet machine loads it itself."""
    try:
        with open("/proc/loadavg") as f:
            load = float(f.read().split()[0]) / (os.cpu_count() or 1)
    except (OSError, ValueError, IndexError):
        load = 0.0
    return max(TIME_SCALE, min(load, 4.0))


def wait_until(condition, timeout=10.0, interval=0.02, what="condition"):
    """Polls condition() until it returns a true value; returns it, or raises after timeout
    (times time_scale(), as it is while waiting). Polls often at first, where most
    conditions come true, then less often: a poll that walks the accessibility tree costs
    the program about as much as this side, and a test suite runs many at once."""
    start = time.monotonic()
    delay = interval
    while True:
        try:
            value = condition()
        except Exception:  # the bus may briefly answer with errors while windows change
            value = None
        if value:
            return value
        limit = timeout * time_scale()
        if time.monotonic() - start >= limit:
            fail(f"timed out after {limit:.1f}s waiting for {what}")
        time.sleep(delay)
        delay = min(delay * 1.5, 0.2)


def walk(node, depth=0, max_depth=40, showing_only=False):
    """Yields node and all its descendants (depth first). showing_only: leaves out the
    descendants that are not showing, and what lies inside them (nothing inside a hidden
    widget shows; the start node, which may be the application, is always entered): the
    hidden pages hold most of the tree, and every node asked for costs a round trip on the bus."""
    if node is None or depth > max_depth:
        return
    if showing_only and depth > 0:
        try:
            if not is_showing(node):
                return
        except Exception:
            return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, max_depth, showing_only)


def is_showing(node):
    state = node.getState()
    return state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE)


def is_enabled(node):
    return node.getState().contains(pyatspi.STATE_SENSITIVE)


def text_of(node):
    """The text of a label or text field (labels expose it as their name)."""
    try:
        t = node.queryText()
        return t.getText(0, -1)
    except Exception:
        return node.name or ""


def send_delete_window(window_id):
    """Sends WM_DELETE_WINDOW, which is what a window manager sends for the close box
    (the test display runs no window manager). Returns once the X server has handled
    it: a connection closed right after a mere flush lost the request now and then,
    under load most of the time (up to 8 requests in a row, the program never asked)."""
    from Xlib import X, display, protocol
    d = display.Display()
    try:
        window = d.create_resource_object("window", window_id)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        d.sync()
    finally:
        d.close()


def artifacts_dir():
    path = os.environ.get("KOBLI_ARTIFACTS") or os.path.join(os.getcwd(), "artifacts")
    os.makedirs(path, exist_ok=True)
    return path


class KobliApp:
    """Starts the binary with the given arguments and finds its frame on the bus."""

    def __init__(self, args=(), binary=None, log_name=None, timeout=20.0):
        self.binary = binary or os.environ["KOBLI_BIN"]
        self.args = list(args)
        self.timeout = timeout
        self.log_path = os.path.join(artifacts_dir(), (log_name or "kobli-setup") + ".log")
        self.proc = None
        self.app = None
        self.frame = None

    # -- life cycle ---------------------------------------------------------
    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.kill()
        return False

    def start(self):
        self.log = open(self.log_path, "w")
        # Output goes to a file: a pipe nobody reads could fill up and block the program.
        self.proc = subprocess.Popen([self.binary] + self.args, stdout=self.log, stderr=subprocess.STDOUT)
        self.app = wait_until(self._find_app, self.timeout, what="the application on the accessibility bus")
        self.frame = wait_until(self._find_frame, self.timeout, what=f"the frame '{TITLE}'")
        return self

    def _find_app(self):
        if self.proc.poll() is not None:
            fail(f"kobli-setup exited early with {self.proc.returncode}; see {self.log_path}")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            except Exception:
                continue
        return None

    def _find_frame(self):
        for i in range(self.app.childCount):
            child = self.app.getChildAtIndex(i)
            if child is not None and child.getRoleName() == "frame" and child.name == TITLE:
                return child
        return None

    def wait_exit(self, timeout=10.0):
        """Waits for the process to end and returns its exit code."""
        timeout *= time_scale()
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            fail(f"kobli-setup did not exit within {timeout}s")

    def close(self, timeout=10.0):
        """Closes the main window the way the close box does; returns the exit code.
        The request is repeated every 2 s, as a user clicks again, should the program
        not take the first one."""
        window = int(self.window_id(), 0)
        timeout *= time_scale()
        deadline = time.monotonic() + timeout
        while (remaining := deadline - time.monotonic()) > 0:
            send_delete_window(window)
            try:
                return self.proc.wait(timeout=min(2.0, remaining))
            except subprocess.TimeoutExpired:
                pass
        fail(f"kobli-setup did not exit within {timeout}s")

    def kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if getattr(self, "log", None):
            self.log.close()

    def output(self):
        self.log.flush()
        with open(self.log_path) as f:
            return f.read()

    # -- finding widgets -----------------------------------------------------
    def find_all(self, role=None, name=None, root=None, showing=True):
        """Every descendant of the frame (or root) with the role and exact name given."""
        found = []
        for node in walk(root or self.frame, showing_only=showing):
            try:
                if role is not None and node.getRoleName() != role:
                    continue
                if name is not None and node.name != name:
                    continue
                if showing and not is_showing(node):
                    continue
            except Exception:
                continue
            found.append(node)
        return found

    def find(self, role=None, name=None, root=None, timeout=10.0, showing=True):
        """The first showing match, waiting for it to appear."""
        def look():
            nodes = self.find_all(role, name, root, showing)
            return nodes[0] if nodes else None
        return wait_until(look, timeout, what=f"{role or 'widget'} '{name}'")

    def button(self, label, timeout=10.0):
        return self.find("push button", label, timeout=timeout)

    def labels(self):
        """Texts of every showing label in the frame."""
        return [text_of(n) for n in self.find_all("label")]

    def wait_for_label(self, text, timeout=10.0):
        """Waits for a label with that text; a long text may be wrapped at other places
        than the text's own line breaks (the window wraps it to its width)."""
        def flat(t):
            return " ".join(t.split())
        return wait_until(lambda: text in self.labels() or flat(text) in [flat(t) for t in self.labels()],
                          timeout, what=f"label '{text}'")

    # -- acting ----------------------------------------------------------------
    def press(self, label):
        """Presses a button through its accessibility action. Not for buttons that open a
        modal dialog: the bridge stays busy until the dialog closes (use click)."""
        node = self.button(label)
        node.queryAction().doAction(0)
        return node

    def click_node(self, node):
        x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        target = (x + w // 2, y + h // 2)
        # "mousemove --sync" waits for the pointer to move: with the pointer already there
        # (the same button clicked by the test before) it only gives up after 15 s.
        here = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True).stdout
        fields = dict(line.split("=", 1) for line in here.split() if "=" in line)
        sync = ["--sync"] if (int(fields.get("X", -1)), int(fields.get("Y", -1))) != target else []
        subprocess.run(["xdotool", "mousemove", *sync, str(target[0]), str(target[1]), "click", "1"], check=True)

    def click(self, label, role="push button"):
        """Clicks a widget with the real mouse at its centre."""
        node = self.find(role, label)
        self.click_node(node)
        return node

    def set_text(self, node, text):
        node.queryEditableText().setTextContents(text)

    # -- windows and pictures --------------------------------------------------
    def window_id(self, title=TITLE, timeout=10.0):
        def search():
            r = subprocess.run(["xdotool", "search", "--name", "^" + title + "$"],
                               capture_output=True, text=True)
            ids = r.stdout.split()
            return ids[-1] if ids else None
        return wait_until(search, timeout, what=f"X window '{title}'")

    def screenshot(self, name, title=TITLE):
        """Saves the window with that title as KOBLI_ARTIFACTS/NAME.png; returns the path."""
        path = os.path.join(artifacts_dir(), name + ".png")
        subprocess.run(["import", "-window", self.window_id(title), path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path


def find_window(app, title):
    """A top-level window of the application (a dialog) by its title."""
    def look():
        for i in range(app.app.childCount):
            child = app.app.getChildAtIndex(i)
            if child is not None and child.name == title and is_showing(child):
                return child
        return None
    return wait_until(look, 15, what=f"the window '{title}'")


CLOSE_QUESTION = "Your settings have not been programmed into the Kobli."


def close_question(app):
    """The question asked on closing with unsent settings: (dialog, its buttons by name).
    Found by its text: a message dialog's accessible name need not be its title."""
    return close_question_within(app, 15)


def close_box_question(app, attempts=8):
    """Closes the main window as the close box does and returns close_question(app).
    The request is repeated every 2 s until the question shows (see KobliApp.close); one
    that arrives while it shows is refused by the program."""
    window = int(app.window_id(), 0)
    for attempt in range(attempts):
        send_delete_window(window)
        try:
            return close_question_within(app, 2)
        except E2EFailure:
            if app.proc.poll() is not None:
                fail(f"the program ended (exit code {app.proc.returncode}) instead of asking about the unsent "
                     f"settings; see {app.log_path}")
            if attempt == attempts - 1:
                fail(f"no question after {attempts} close requests; the program's windows: {windows_text(app)}")
    return None


def windows_text(app):
    """The program's windows as the bus shows them, for a failure's message."""
    try:
        found = []
        for i in range(app.app.childCount):
            w = app.app.getChildAtIndex(i)
            state = w.getState()
            found.append(f"{w.getRoleName()} '{w.name}'" + (" showing" if is_showing(w) else " hidden")
                         + (" enabled" if state.contains(pyatspi.STATE_SENSITIVE) else " disabled"))
        return "; ".join(found) or "none"
    except Exception as e:
        return f"not known ({e})"


def window_closed(app, window):
    """True once a window of the program's (a dialog) no longer shows. A call that the
    busy program does not answer in time says nothing: only a window that answers "not
    showing", or that is no longer among the program's windows, has closed."""
    try:
        return not is_showing(window)
    except Exception:
        pass
    windows = [app.app.getChildAtIndex(i) for i in range(app.app.childCount)]  # raises: not known yet
    return window not in windows


def question_within(app, question, seconds, what):
    """The dialog of the program's that shows `question`, waited for `seconds` (times
    time_scale()): (the dialog, its buttons by name)."""
    def look():
        for i in range(app.app.childCount):
            child = app.app.getChildAtIndex(i)
            try:
                if child is None or child == app.frame or not is_showing(child):
                    continue
                if any(question in (n.name or "") or question in text_of(n) for n in walk(child)):
                    return child
            except Exception:
                continue
        return None
    dialog = wait_until(look, seconds, what=what)
    return dialog, {n.name: n for n in app.find_all("push button", root=dialog)}


def close_question_within(app, seconds):
    return question_within(app, CLOSE_QUESTION, seconds, "the question about unsent settings")


def focus_window(title, timeout=10.0):
    """Gives the keyboard to the window whose title starts with `title` (no window
    manager does it here). xdotool fails when a window it looks at goes away during its
    search (a dialog just closed: BadWindow), so the search is tried again until then."""
    def focused():
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title,
                               "windowfocus", "--sync"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    wait_until(focused, timeout, what=f"the keyboard on '{title}'")


def load_through_dialog(app, path):
    """Loads a file through the real open dialog of the Load page (the page must show)."""
    title = "Load my Kobli's configuration"
    app.click("Load from file")
    find_window(app, title)
    # The open dialog has no name field until Ctrl+L; without a window manager it gets
    # the keyboard only when focused explicitly.
    focus_window(title)
    subprocess.run(["xdotool", "key", "ctrl+l"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "5", path], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)

    def closed():
        r = subprocess.run(["xdotool", "search", "--name", "^" + title], capture_output=True, text=True)
        return not r.stdout.strip()
    wait_until(closed, 15, what="the open dialog to close")


def expect_exit_ok(app):
    """Waits for the program to end and fails unless its exit code is 0."""
    rc = app.wait_exit()
    if rc != 0:
        fail(f"exit code {rc}, expected 0")


def expect_node_file(path, expected, what="expected"):
    """Fails unless the simulated node's file holds exactly `expected`."""
    with open(path, "rb") as f:
        written = f.read()
    if written != expected:
        fail(f"node file after programming:\n{written.hex(' ')}\n{what}:\n{expected.hex(' ')}")


def run(test):
    """Runs test() and turns the outcome into an exit code with a one-line verdict."""
    try:
        test()
    except E2EFailure as e:
        print(f"FAIL: {e}")
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit("kobli_e2e is a library; run a test script")
