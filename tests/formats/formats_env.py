"""Where the format tests find the built tools and the run folder (set by CTest)."""

import os
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True

PACK = os.environ.get("DRAVIK_PACK", "")
REPLAY = os.environ.get("DRAVIK_REPLAY", "")
PROBE = os.environ.get("FORMATS_PROBE", "")
BITMAP_PROBE = os.environ.get("FORMATS_BITMAP_PROBE", "")
RUN_DIR = os.environ.get("DRAVIK_RUN_DIR", "")


def need(path, what):
    if not path or not os.path.exists(path):
        raise unittest.SkipTest("%s not built" % what)
    return path


def run(args, cwd=None, check=True):
    result = subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = result.stdout.decode("latin-1")
    err = result.stderr.decode("latin-1")
    # A sanitizer report is a failure even where a refusal (non-zero status) is expected.
    if "AddressSanitizer" in err or "runtime error:" in err or "LeakSanitizer" in err:
        raise AssertionError("%s: sanitizer report:\n%s" % (" ".join(args), err))
    if check and result.returncode != 0:
        raise AssertionError("%s failed (%d): %s %s" % (" ".join(args), result.returncode, out,
                                                        result.stderr.decode("latin-1")))
    return result.returncode, out, result.stderr.decode("latin-1")


def real_archive_path():
    path = os.path.join(RUN_DIR, "dravik.dat")
    if not RUN_DIR or not os.path.exists(path):
        raise unittest.SkipTest("no built dravik.dat in %r" % RUN_DIR)
    return path


_real = None


def real_archive():
    """The built dravik.dat opened by the independent reader, once per test process."""
    global _real
    if _real is None:
        import dravik_archive
        _real = dravik_archive.open_file(real_archive_path())
    return _real


def main():
    """unittest's runner; exits 77 (CTest's skip code here) when every test was skipped."""
    program = unittest.main(exit=False, verbosity=1)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(77)
    sys.exit(0)
