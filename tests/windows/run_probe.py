#!/usr/bin/python3
"""Runs one Windows probe under Wine, in the prefix that wine_prefix.py made, and
checks what it reports. Exits 77 (the tests' skip code) when Wine or the cross
compiler is missing.
"""

import argparse
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent.parent / "tools"))
import cross_build  # noqa: E402
import icon_fixtures  # noqa: E402
import png_rgba  # noqa: E402
import wine  # noqa: E402

RUN_TIMEOUT_S = 60
ASSEMBLY_NS = "{urn:schemas-microsoft-com:asm.v1}"


class Checks:
    def __init__(self) -> None:
        self.failures = 0

    def expect(self, what: str, ok: bool, detail: str = "") -> None:
        print(("ok    " if ok else "FAIL  ") + what + ("" if ok or not detail else ": " + detail))
        self.failures += 0 if ok else 1


def parse_report(stdout: str) -> dict[str, list[str]]:
    """Each "key: value" line; a key may come more than once."""
    report: dict[str, list[str]] = {}
    for line in stdout.splitlines():
        key, sep, value = line.partition(": ")
        if sep:
            report.setdefault(key, []).append(value)
    return report


def first_pixel_difference(actual: bytes, expected: bytes, width: int) -> str:
    for index in range(0, min(len(actual), len(expected)), 4):
        if actual[index:index + 4] != expected[index:index + 4]:
            pixel = index // 4
            return (f"pixel ({pixel % width}, {pixel // width}) is {actual[index:index + 4].hex()},"
                    f" expected {expected[index:index + 4].hex()}")
    return f"{len(actual)} bytes, expected {len(expected)}"


def check_icon(checks: Checks, report: dict, expected: bytes | None, size: int) -> None:
    if expected is None:
        checks.expect("no default window icon", report.get("icon") == ["none"],
                      f"got {report.get('icon')}")
        return
    checks.expect(f"icon is {size} x {size}", report.get("icon") == [f"{size}x{size}"],
                  f"got {report.get('icon')}")
    actual = bytes.fromhex(report.get("icon-rgba", [""])[0])
    checks.expect("icon pixels", actual == expected,
                  first_pixel_difference(actual, expected, size))


def check_version_record(checks: Checks, report: dict, args) -> None:
    numeric = args.version + ".0"
    checks.expect("file version", report.get("file-version") == [numeric],
                  f"got {report.get('file-version')}")
    checks.expect("product version", report.get("product-version") == [numeric],
                  f"got {report.get('product-version')}")
    checks.expect("one translation, neutral language, Unicode",
                  report.get("translation") == ["0000/04b0"], f"got {report.get('translation')}")
    expected = {
        "CompanyName": args.company, "FileDescription": "Velkora", "FileVersion": args.version,
        "LegalCopyright": args.copyright, "ProductName": "Velkora", "ProductVersion": args.version,
    }
    strings = {key.removeprefix("string "): ", ".join(values)
               for key, values in report.items() if key.startswith("string ")}
    checks.expect("version strings", strings == expected, f"got {strings}")


def manifest_problems(text: str) -> list[str]:
    """What keeps the manifest from being exactly the one common-controls dependency."""
    root = ElementTree.fromstring(text)
    problems = []
    if root.tag != ASSEMBLY_NS + "assembly" or root.get("manifestVersion") != "1.0":
        problems.append(f"root is {root.tag} {root.attrib}")
    children = list(root)
    if [child.tag for child in children] != [ASSEMBLY_NS + "dependency"]:
        return problems + [f"entries are {[child.tag for child in children]}"]
    assemblies = list(children[0])
    if [a.tag for a in assemblies] != [ASSEMBLY_NS + "dependentAssembly"]:
        return problems + [f"dependency holds {[a.tag for a in assemblies]}"]
    identities = list(assemblies[0])
    if [i.tag for i in identities] != [ASSEMBLY_NS + "assemblyIdentity"] or list(identities[0]):
        return problems + ["dependentAssembly does not hold exactly one assemblyIdentity"]
    wanted = {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
              "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}
    if identities[0].attrib != wanted:
        problems.append(f"identity is {identities[0].attrib}")
    return problems


def check_manifest(checks: Checks, report: dict) -> None:
    manifests = {key: values for key, values in report.items() if key.startswith("manifest ")}
    checks.expect("one manifest resource, id 1",
                  list(manifests) == ["manifest 1"] and len(manifests["manifest 1"]) == 1,
                  f"got {list(manifests)}")
    if "manifest 1" in manifests:
        problems = manifest_problems(bytes.fromhex(manifests["manifest 1"][0]).decode("utf-8"))
        checks.expect("manifest holds only the common-controls 6.0.0.0 dependency",
                      not problems, "; ".join(problems))


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--probes", required=True, type=pathlib.Path)
    parser.add_argument("--prefix", required=True, type=pathlib.Path)
    parser.add_argument("--case", required=True,
                        choices=["identity", "no_icon", *icon_fixtures.FIXTURES])
    parser.add_argument("--icon-png", type=pathlib.Path)
    parser.add_argument("--version")
    parser.add_argument("--company")
    parser.add_argument("--copyright")
    args = parser.parse_args()

    runner = wine.find(args.prefix)
    if runner is None:
        return wine.SKIP
    exe = args.probes / ("velkora_probe.exe" if args.case == "identity" else f"{args.case}_probe.exe")
    if not exe.exists():
        if cross_build.missing_tools():
            print("SKIP: mingw-w64 is not installed, so there are no Windows probes")
            return wine.SKIP
        print(f"FAIL  {exe} was not built")
        return 1

    result = runner.run(str(exe), timeout_s=RUN_TIMEOUT_S)
    checks = Checks()
    checks.expect(f"{exe.name} ran and exited 0", result.returncode == 0,
                  f"exit {result.returncode}, stderr: {result.stderr.strip()[-400:]}")
    report = parse_report(result.stdout)

    if args.case == "identity":
        width, height, rgba = png_rgba.decode(args.icon_png.read_bytes())
        check_icon(checks, report, rgba, width)
        check_version_record(checks, report, args)
        check_manifest(checks, report)
    elif args.case == "no_icon":
        check_icon(checks, report, None, icon_fixtures.SIZE)
    else:
        check_icon(checks, report, icon_fixtures.FIXTURES[args.case]()[1], icon_fixtures.SIZE)
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
