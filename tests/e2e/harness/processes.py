"""Starting helper processes that end with the test process."""


def ended_with_us(args):
    """The command line that runs args and sends them TERM when the test process
    dies, even when it is killed without a chance to clean up."""
    return ["setpriv", "--pdeathsig", "TERM", "--", *map(str, args)]
