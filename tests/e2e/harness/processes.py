"""Starting helper processes that end with the test process, and ending them."""

import subprocess


def ended_with_us(args):
    """The command line that runs args and sends them TERM when the test process
    dies, even when it is killed without a chance to clean up."""
    return ["setpriv", "--pdeathsig", "TERM", "--", *map(str, args)]


def stop_process(process, timeout=10.0):
    """Sends TERM and waits for the end; KILL when it does not come in time."""
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
