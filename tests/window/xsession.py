"""A real X display for window tests: an Xvfb server on a display number it
picks itself (so that tests run side by side), an openbox window manager on
it, and the keyboard and mouse of xdotool. Every wait is on a condition (a
window's title, a file's content) polled until a generous timeout, never a
fixed sleep.
"""
import os
import re
import shutil
import signal
import subprocess
import time

# Every wait ends at the latest after this many seconds (a loaded machine
# is slow, a hung window never answers).
TIMEOUT = 60
TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo")


class WindowTestError(AssertionError):
    pass


def require_tools():
    """Fails (never skips) when a tool is missing: scripts/install-deps.sh
    installs them all."""
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        raise WindowTestError("missing tools for the real-window tests: " + " ".join(missing) +
                              " (make deps installs them)")


def wait_until(what, probe, timeout=TIMEOUT, interval=0.05):
    """Polls probe until it returns something true, and returns that; after
    timeout seconds fails, naming what was awaited."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise WindowTestError("waited %d s for %s" % (timeout, what))
        time.sleep(interval)


class XSession:
    """Xvfb and openbox, ended (with what they started) on close()."""

    def __init__(self, workdir):
        require_tools()
        self.workdir = workdir
        self.procs = []
        read_fd, write_fd = os.pipe()
        self.procs.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(workdir, "xvfb.err"), "w"), start_new_session=True))
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.close()
            raise WindowTestError("Xvfb did not start: " + self._file("xvfb.err"))
        self.display = ":" + number
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TABULO_AUTOCLOSE_MS",
                     "QT_SCALE_FACTOR", "XAUTHORITY"):
            self.env.pop(name, None)
        self.env["DISPLAY"] = self.display
        home = os.path.join(workdir, "home")
        os.makedirs(home, exist_ok=True)
        self.env["HOME"] = home
        self.env["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
        self.env["XDG_RUNTIME_DIR"] = workdir
        self.procs.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(workdir, "openbox.err"), "w"), start_new_session=True))
        # The window manager is there once it names its check window.
        wait_until("the window manager", lambda: re.search(
            r"window id # 0x", self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                        check=False)))

    def _file(self, name):
        try:
            with open(os.path.join(self.workdir, name)) as f:
                return f.read()
        except OSError:
            return ""

    def run(self, args, check=True, timeout=TIMEOUT):
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and done.returncode != 0:
            raise WindowTestError("%s failed: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout

    def start(self, args, out, err):
        proc = subprocess.Popen(args, env=self.env, stdout=out, stderr=err,
                                start_new_session=True)
        self.procs.append(proc)
        return proc

    def screenshots(self, prefix):
        """Each visible window as an X window dump (xwd), when xwd is
        there: what a failed test saw. The names of the files."""
        if shutil.which("xwd") is None:
            return []
        names = []
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", "."], check=False)
        for window_id in out.split():
            name = "%s-%s.xwd" % (prefix, window_id)
            with open(name, "wb") as f:
                subprocess.run(["xwd", "-id", window_id, "-silent"], env=self.env, stdout=f,
                               timeout=TIMEOUT)
            names.append("%s (%s)" % (name, self.title(window_id)))
        return names

    # --- windows -------------------------------------------------------
    def windows(self, title):
        """Ids of the visible windows whose whole title matches the regular
        expression title."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", "^(%s)$" % title],
                       check=False)
        return [w for w in out.split()]

    def window(self, title, timeout=TIMEOUT, exclude=()):
        """Waits until a visible window (other than those excluded) has the
        title; its id."""
        def found():
            return next((w for w in self.windows(title) if w not in exclude), None)
        return wait_until("a window titled %r" % title, found, timeout)

    def gone(self, window_id, timeout=TIMEOUT):
        """Waits until the window is no longer visible."""
        def hidden():
            out = self.run(["xwininfo", "-id", window_id], check=False)
            return "IsViewable" not in out
        wait_until("window %s to go" % window_id, hidden, timeout)

    def title(self, window_id):
        return self.run(["xdotool", "getwindowname", window_id], check=False).strip()

    def activate(self, window_id):
        """Brings the window to the front with the keyboard's focus, as a
        click on it does, and waits until the window manager says so."""
        def active():
            return self.run(["xdotool", "getactivewindow"], check=False).strip() == window_id

        def activated():
            self.run(["xdotool", "windowactivate", window_id], check=False)
            return active()
        if not active():
            wait_until("window %s to take the focus" % window_id, activated, interval=0.1)

    # --- keyboard and mouse ----------------------------------------------
    def key(self, window_id, *keys):
        self.activate(window_id)
        self.run(["xdotool", "key", "--clearmodifiers", "--delay", "30"] + list(keys))

    def type(self, window_id, text, keys_before=()):
        """Types text, after the keys given (one xdotool command)."""
        self.activate(window_id)
        before = ["key", "--clearmodifiers", "--delay", "30"] + list(keys_before) if keys_before \
            else []
        self.run(["xdotool"] + before + ["type", "--clearmodifiers", "--delay", "20", text])

    def click(self, window_id, x, y, button=1, repeat=1):
        """A click at (x, y) inside the window."""
        self.activate(window_id)
        # The pointer is there (--sync waits for it) before the button goes
        # down.
        self.run(["xdotool", "mousemove", "--window", window_id, "--sync", str(x), str(y)])
        self.run(["xdotool", "click", "--clearmodifiers", "--repeat", str(repeat), str(button)])

    def geometry(self, window_id):
        out = self.run(["xdotool", "getwindowgeometry", window_id])
        w, h = re.search(r"Geometry: (\d+)x(\d+)", out).groups()
        return int(w), int(h)

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
        self.procs = []
