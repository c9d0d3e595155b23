"""The engine processes of a program under test, read from /proc: which web process
serves which view, and what the whole tree costs in memory and file descriptors."""

import os
import pathlib
import re

WEB_PROCESS = "WebKitWebProcess"
# Writable, private mappings hold the pages' heaps; libraries and shared files do not
# need to be searched, nor the engine's huge address-space reservations, which are
# nearly all untouched.
_LARGEST_REGION = 256 << 20
_MAPPING = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) rw-p \S+ \S+ (\d+)\s*(.*)$")


def children(pid):
    """The pids whose parent is pid."""
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        # The command name is in parentheses and may hold blanks.
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[1]) == pid:
            found.append(int(entry.name))
    return found


def tree(pid):
    """pid and all its descendants."""
    pids, pending = [], [pid]
    while pending:
        current = pending.pop()
        pids.append(current)
        pending.extend(children(current))
    return pids


def name(pid):
    """The executable's base name, or "" once the process is gone."""
    try:
        return pathlib.Path(os.readlink(f"/proc/{pid}/exe")).name
    except OSError:
        return ""


def web_processes(pid):
    """The web processes below pid: in the engine's sandbox they are not its own children."""
    return sorted(process for process in tree(pid)[1:] if name(process) == WEB_PROCESS)


def holds(pid, text):
    """True when the process's writable private memory holds text, as Latin-1 or
    UTF-16 (the engine keeps strings in either form)."""
    needles = [text.encode("latin-1"), text.encode("utf-16-le")]
    try:
        with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb", buffering=0) as memory:
            for line in maps:
                match = _MAPPING.match(line)
                if not match:
                    continue
                start, end = int(match[1], 16), int(match[2], 16)
                if end - start < _LARGEST_REGION and _region_holds(memory, start, end, needles):
                    return True
    except OSError:
        pass
    return False


def _region_holds(memory, start, end, needles, chunk_size=1 << 24):
    # Read in chunks that overlap by a needle's length, so no match falls between two.
    overlap = max(len(needle) for needle in needles)
    position = start
    while position < end:
        try:
            memory.seek(position)
            chunk = memory.read(min(chunk_size + overlap, end - position))
        except (OSError, OverflowError, ValueError):
            return False
        if any(needle in chunk for needle in needles):
            return True
        position += chunk_size
    return False


def web_processes_holding(pid, text):
    return [child for child in web_processes(pid) if holds(child, text)]


def web_process_holding(pid, text):
    """The one web process of the program pid whose memory holds text; fails when
    none or several do."""
    holding = web_processes_holding(pid, text)
    if len(holding) != 1:
        raise AssertionError(f"{len(holding)} web processes of {pid} hold {text!r}: {holding}")
    return holding[0]


def memory_kib(pid):
    """{"pss": proportional set size, "anon": the anonymous and shared-memory part of it}
    in KiB; zeros once the process is gone. Unlike the file-backed part, the anonymous
    part does not move when other processes map or drop the same libraries."""
    figures = {"pss": 0, "anon": 0}
    try:
        for line in pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            key, _, rest = line.partition(":")
            if key == "Pss":
                figures["pss"] = int(rest.split()[0])
            elif key in ("Pss_Anon", "Pss_Shmem"):
                figures["anon"] += int(rest.split()[0])
    except OSError:
        pass
    return figures


def open_fds(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return 0
