#!/usr/bin/python3
"""Writes the Debian changelog of the package from the release history of its AppStream data.

    tools/debian_changelog.py METAINFO PACKAGE "NAME <ADDRESS>" OUTPUT

Every <release> becomes one entry, newest first as AppStream lists them; the paragraphs and
list items of its description become the entry's items, and a release without one gets a
single item naming it.
"""

import datetime
import email.utils
import sys
import textwrap
import xml.etree.ElementTree as ElementTree

WIDTH = 79


def items(release):
    description = release.find("description")
    if description is None:
        return [f"Release {release.get('version')}."]
    return [" ".join("".join(node.itertext()).split()) for node in description.iter() if node.tag in ("p", "li")]


def entry(package, maintainer, release):
    date = datetime.datetime.strptime(release.get("date"), "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
    lines = [f"{package} ({release.get('version')}) unstable; urgency=medium", ""]
    for item in items(release):
        lines += textwrap.wrap(item, WIDTH, initial_indent="  * ", subsequent_indent="    ")
    lines += ["", f" -- {maintainer}  {email.utils.format_datetime(date)}", ""]
    return "\n".join(lines)


def main(metainfo, package, maintainer, output):
    releases = ElementTree.parse(metainfo).getroot().findall("releases/release")
    if not releases:
        sys.exit(f"{metainfo}: no release to write a changelog from")
    with open(output, "w", encoding="utf-8") as changelog:
        changelog.write("\n".join(entry(package, maintainer, release) for release in releases))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
