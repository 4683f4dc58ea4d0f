"""A host written in Python: loads the add-on library with ctypes, as a
scripting host does, and calls its exports in one scenario. Prints one line
per call, then whether the process's C locale is still the host's; exits 0 once it got through its calls, whatever they returned. Each call is
announced as "@calling LABEL" and timed as "@returned LABEL after N ms".

    ctypes-host.py LIBRARY KEY SCENARIO

Scenarios:
  picker      ShowPickerDialog, then GetLocalizedString
  worker-first  a worker thread calls first and keeps the library; then the
                main thread calls, then the worker again
  main-first    the main thread calls first; then a worker, then main again
  worker-ended  a worker thread starts the library and ends; then a new
                worker and the main thread call. Also says whether the new
                worker got the ended one's thread id, which the C library
                may hand on
  fork          the main thread opens a picker (a user must close it) and
                asks for a text; a child forked by multiprocessing, as its
                default start on Linux does, calls both; once the child has
                ended, the main thread opens a picker and asks for a text
                again
  fork-exit   the main thread opens a picker (a user must close it); a
              child forked with os.fork() prints a line and ends with
              sys.exit(3); the parent waits for it ("child wait", given up
              after 10 s with "child still running after 10 s, killed")
  fork-end    the same, but the child's script simply ends (status 0)

A thread that must be turned away asks for the picker only once its text was
refused: one let in by mistake would open a picker nobody closes, and the
wrong answer is already there to see.
"""

import ctypes
import locale
import multiprocessing
import os
import queue
import sys
import threading
import time

PICKER_RECORD = 524
TEXT_RECORD = 1024
TEXT_FIELD = 512
FILL = 0xCD


def picker_record():
    raw = bytearray(b"HOSTDATA" + bytes([FILL]) * (PICKER_RECORD - 8))
    return (ctypes.c_ubyte * PICKER_RECORD).from_buffer(raw), raw


def text_record(key):
    raw = bytearray([FILL]) * TEXT_RECORD
    units = key.encode("utf-16-le")
    raw[0:len(units)] = units
    raw[len(units):len(units) + 2] = b"\0\0"
    return (ctypes.c_ubyte * TEXT_RECORD).from_buffer(raw), raw


def timed(label, function, record):
    """Calls the export and prints how long the call itself took."""
    print(f"@calling {label}", flush=True)
    start = time.monotonic()
    result = function(record)
    took = int((time.monotonic() - start) * 1000)
    print(f"@returned {label} after {took} ms", flush=True)
    return result


class Host:
    def __init__(self, library, key):
        self.lib = ctypes.CDLL(library)
        for name in ("ShowPickerDialog", "GetLocalizedString"):
            getattr(self.lib, name).argtypes = [ctypes.c_void_p]
            getattr(self.lib, name).restype = ctypes.c_int
        self.key = key

    def picker(self, label):
        record, raw = picker_record()
        before = bytes(raw)
        result = timed(f"{label} picker", self.lib.ShowPickerDialog, ctypes.addressof(record))
        state = "unchanged" if bytes(raw) == before else "changed"
        print(f"{label} picker: {result} record {state}", flush=True)

    def text(self, label):
        """Prints the answer and returns the export's result."""
        record, raw = text_record(self.key)
        before = bytes(raw)
        result = timed(f"{label} text", self.lib.GetLocalizedString, ctypes.addressof(record))
        if result:
            field = bytes(raw[TEXT_FIELD:])
            end = next(i for i in range(0, len(field), 2) if field[i:i + 2] == b"\0\0")
            shown = field[:end].decode("utf-16-le")
        else:
            shown = "unchanged" if bytes(raw) == before else "changed"
        print(f"{label} text: {result} {shown}", flush=True)
        return result

    def turned_away(self, label):
        """A thread the library must refuse: the text, then the picker."""
        if self.text(label) == 0:
            self.picker(label)
        else:
            print(f"{label} picker: not asked, the text was answered", flush=True)


def wait_for_child(pid):
    """Waits for the child, a bounded while, and says how it ended."""
    print("@calling child wait", flush=True)
    start = time.monotonic()
    ended, status = 0, 0
    while ended == 0 and time.monotonic() - start < 10:
        ended, status = os.waitpid(pid, os.WNOHANG)
        if ended == 0:
            time.sleep(0.01)
    took = int((time.monotonic() - start) * 1000)
    print(f"@returned child wait after {took} ms", flush=True)
    if ended == 0:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        print("child still running after 10 s, killed", flush=True)
    elif os.WIFEXITED(status):
        print(f"child exit: {os.WEXITSTATUS(status)}", flush=True)
    else:
        print(f"child ended by signal {os.WTERMSIG(status)}", flush=True)


class Worker(threading.Thread):
    """A thread of the host that runs the calls handed to it, in order."""

    def __init__(self):
        super().__init__(daemon=True)
        self.jobs = queue.Queue()
        self.start()

    def run(self):
        while True:
            job, done = self.jobs.get()
            if job is None:
                return
            job()
            done.set()

    def call(self, job):
        done = threading.Event()
        self.jobs.put((job, done))
        done.wait()

    def stop(self):
        self.jobs.put((None, None))
        self.join()

    def thread_id(self):
        found = []
        self.call(lambda: found.append(threading.get_ident()))
        return found[0]


def main():
    library, key, scenario = sys.argv[1:4]
    host_locale = locale.setlocale(locale.LC_ALL, None)
    host = Host(library, key)
    if scenario == "picker":
        host.picker("main")
        host.text("main")
    elif scenario == "worker-first":
        worker = Worker()
        worker.call(lambda: host.text("worker"))
        host.turned_away("main")
        worker.call(lambda: host.text("worker"))
        worker.stop()
    elif scenario == "main-first":
        host.text("main")
        worker = Worker()
        worker.call(lambda: host.turned_away("worker"))
        worker.stop()
        host.text("main")
    elif scenario == "worker-ended":
        first = Worker()
        first.call(lambda: host.text("first worker"))
        first_id = first.thread_id()
        first.stop()
        # Python's join returns before the thread is gone: only then may the
        # C library hand its id on.
        time.sleep(0.2)
        second = Worker()
        reused = second.thread_id() == first_id
        second.call(lambda: host.turned_away("second worker"))
        host.turned_away("main")
        second.stop()
        print(f"thread id handed on: {'yes' if reused else 'no'}", flush=True)
    elif scenario == "fork":
        host.picker("parent")
        host.text("parent")
        child = multiprocessing.get_context("fork").Process(target=host.turned_away, args=("child",))
        child.start()
        child.join()
        print(f"child exit: {child.exitcode}", flush=True)
        host.picker("parent")
        host.text("parent")
    elif scenario in ("fork-exit", "fork-end"):
        host.picker("parent")
        pid = os.fork()
        if pid == 0:
            # Left in the interpreter's buffer, as a script leaves it.
            print("child: goodbye")
            if scenario == "fork-exit":
                sys.exit(3)
            return 0
        wait_for_child(pid)
    else:
        print(f"unknown scenario {scenario}", file=sys.stderr)
        return 2
    kept = locale.setlocale(locale.LC_ALL, None) == host_locale
    print(f"host locale: {'kept' if kept else 'changed'}", flush=True)
    return 0


if __name__ == "__main__":
    # A script that got through simply ends, as most do.
    status = main()
    if status:
        sys.exit(status)
