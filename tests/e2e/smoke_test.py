"""Smoke test of the real binary: start, navigate once, screenshot, close with exit code 0."""
import sys

from kobli_e2e import KobliApp, fail, is_enabled, run, wait_until


def test():
    with KobliApp(log_name="smoke") as app:
        for label in ("Exit", "Previous", "Next"):
            app.button(label)
        if is_enabled(app.button("Previous")):
            fail("'Previous' is enabled on the first page")
        if not is_enabled(app.button("Next")):
            fail("'Next' is disabled on the first page")
        app.screenshot("smoke-main-window")
        app.press("Next")
        wait_until(lambda: is_enabled(app.button("Previous")), what="'Previous' to become enabled")
        rc = app.close()
        if rc != 0:
            fail(f"exit code {rc}, expected 0")


if __name__ == "__main__":
    sys.exit(run(test))
