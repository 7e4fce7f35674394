# What the memory tests share: the peak resident memory of one analysis.
import os
import subprocess
import sys


def analysis_peak(compiler, directory, file_name, pieces, options=(), what=None):
    """Writes the text `pieces` yields to directory/file_name, runs the
    compiler with -q -a (and `options`) on it there and returns its peak
    resident memory in KB; exits naming `what` when the analysis fails. The
    source is written piece by piece and never held whole: the child's peak
    counts what it inherits of this process before it runs the compiler."""
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, file_name), "w") as f:
        for piece in pieces:
            f.write(piece)
    with open(os.path.join(directory, "messages"), "w") as messages:
        child = subprocess.Popen([compiler, "-q", "-a"] + list(options) + [file_name], cwd=directory,
                                 stdout=messages, stderr=messages)
        _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit("analysis of %s failed" % (what or directory))
    return usage.ru_maxrss


def growth_per_statement(compiler, prologue, lines, epilogue, name):
    """Bytes of peak memory per statement added between bodies of 2,000 and
    20,000 statements, cycling through `lines`."""
    def pieces(count):
        yield prologue
        for i in range(count):
            yield lines[i % len(lines)] + "\n"
        yield epilogue

    def peak(count, suffix):
        return analysis_peak(compiler, name + suffix, "p.adb", pieces(count))
    return (peak(20000, "_large") - peak(2000, "_small")) * 1024.0 / 18000
