#!/usr/bin/python3
"""The Debian package as a user meets it: made from this build by CPack, judged by lintian,
its software-centre entry and menu entry validated, installed with apt-get, the installed
program started under Xvfb with a home folder of its own and the machine's own fontconfig
configuration, as a desktop starts it (it lists fonts, draws its texts in glyphs, not the
boxes of missing ones, and keeps its files in ~/.config/Kalmoria/; its controls are found
through the accessibility tree), then purged, leaving nothing of the package behind.

Installing needs root (CI runs as root); without it, the install half is skipped. A kalmoria
package installed before the test is left alone. The package is purged even when a step fails.
usage: test_package.py <build folder>"""
import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import glyphs  # noqa: E402
import sessions  # noqa: E402
import x11  # noqa: E402

SKIPPED = 77
APT_LOCK_WAIT = ["-o", "DPkg::Lock::Timeout=300"]  # other apt users on the machine


def run(command, **kwargs):
    """Runs `command`; raises with its output when it fails."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s" % (" ".join(command), result.returncode,
                                                       result.stdout))
    return result.stdout


def build_package(build, out):
    run(["cpack", "-G", "DEB", "-B", out, "--config", os.path.join(build, "CPackConfig.cmake")],
        cwd=build)
    found = glob.glob(os.path.join(out, "kalmoria_*.deb"))
    if len(found) != 1:
        raise AssertionError("expected one package in %s, found %r" % (out, found))
    return found[0]


def check_package_files(deb, folder):
    """lintian, then the validators on the files as the package holds them."""
    tags = run(["lintian", "--fail-on", "error,warning", "--display-info", deb])
    print(tags, end="")
    run(["dpkg-deb", "-x", deb, folder])
    metainfo = glob.glob(os.path.join(folder, "usr/share/metainfo/*.metainfo.xml"))
    if len(metainfo) != 1:
        raise AssertionError("expected one metainfo file, found %r" % metainfo)
    run(["appstreamcli", "validate", "--no-net", metainfo[0]])
    run(["desktop-file-validate", os.path.join(folder, "usr/share/applications/kalmoria.desktop")])
    fields = run(["dpkg-deb", "-f", deb, "Depends"])
    for library in ("libqt6widgets6", "libfontconfig1", "libcanberra0"):
        if library not in fields:
            raise AssertionError("Depends lacks %s: %s" % (library, fields))


def package_state():
    """dpkg's status of kalmoria ("" when dpkg knows nothing of it)."""
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "kalmoria"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return result.stdout.strip() if result.returncode == 0 else ""


def package_paths(deb):
    """The files and links the package puts on the system (not the folders it shares)."""
    paths = []
    for line in run(["dpkg-deb", "-c", deb]).splitlines():
        if line.startswith("d"):
            continue
        path = line.split(None, 5)[5].split(" -> ")[0]
        paths.append(path.lstrip("."))
    return paths


def ink_rows(image):
    return [y for y in range(image.height)
            if any(x11.luminance(image.rgb(x, y)) < 128 for x in range(image.width))]


def run_installed(home):
    """Starts /usr/bin/kalmoria as a user would, checks that its list shows fonts and that its
    texts are not boxes, closes it as a window manager does and returns the files it left in
    the home folder."""
    env = {"HOME": home}
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "FONTCONFIG_FILE", "FONTCONFIG_PATH"):
        os.environ.pop(name, None)
    sessions.display()
    try:
        program = sessions.Program("/usr/bin/kalmoria", home, env)
        try:
            titles = x11.window_titles(program.disp, program.window)
            if "Kalmoria" not in titles:
                raise AssertionError("title bar: %r" % (titles,))
            x, y, width, height = program.rect(program.find("list", "フォント"))
            # Inside the frame and the focus rectangle's sides, dark on every line of an empty list.
            rect = (x + 6, y + 3, width - 12, height - 6)
            rows = ink_rows(x11.wait_for_still_pixels(program.disp, rect))
            if len(rows) < 20:  # several rows of names and samples, not an empty list
                raise AssertionError("the font list shows no fonts (ink on %d lines)" % len(rows))
            boxes = glyphs.missing_glyphs(program)
            if boxes:
                raise AssertionError("\n".join(boxes))
            code = program.close()
            if code != 0:
                raise AssertionError("exit code %d: %s" % (code, program.stderr()))
        finally:
            if program.process.poll() is None:
                program.kill()
    finally:
        sessions.close_display(None)
    folder = os.path.join(home, ".config", "Kalmoria")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def install_run_and_purge(deb):
    install = ["apt-get", "install", "-y", "--no-install-recommends"] + APT_LOCK_WAIT
    purge = ["apt-get", "purge", "-y"] + APT_LOCK_WAIT + ["kalmoria"]
    paths = package_paths(deb)
    try:
        run(install + [os.path.abspath(deb)], env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        for path in paths:
            if not os.path.lexists(path):
                raise AssertionError("not installed: %s" % path)
        with tempfile.TemporaryDirectory() as home:
            files = run_installed(home)
            if files != ["Kalmoria.ini", "Preview.txt"]:
                raise AssertionError("~/.config/Kalmoria/ holds %r" % files)
            if os.path.lexists("/usr/bin/Kalmoria.ini"):
                raise AssertionError("the installed program wrote beside itself")
    finally:
        if package_state():
            run(purge, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    if package_state():
        raise AssertionError("dpkg still knows kalmoria: %s" % package_state())
    left = [path for path in paths + ["/usr/share/doc/kalmoria"] if os.path.lexists(path)]
    if left:
        raise AssertionError("left after purge: %r" % left)


def main():
    build = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as scratch:
        deb = build_package(build, os.path.join(scratch, "out"))
        check_package_files(deb, os.path.join(scratch, "files"))
        if os.geteuid() != 0:
            print("SKIP: installing the package needs root")
            return SKIPPED
        if package_state():
            print("SKIP: a kalmoria package is installed already (%s)" % package_state())
            return SKIPPED
        install_run_and_purge(deb)
    return 0


if __name__ == "__main__":
    sys.exit(main())
