# End-to-end tests of the staged tools. Each test folder holds .test files
# (shell fixtures with RUN lines) or .ada sources whose RUN lines are
# comments; inputs that are not tests themselves live under Inputs/.
import os
import lit.formats

config.name = 'ostrel'
config.test_format = lit.formats.ShTest(execute_external=True)
config.suffixes = ['.test', '.ada']
config.excludes = ['Inputs', 'build', 'build-san', 'CMakeLists.txt', 'README.md']
config.test_source_root = os.path.dirname(__file__)

def need(var):
    value = os.environ.get(var)
    if not value:
        lit_config.fatal('%s is not set: run the tests through ctest' % var)
    return value

stage = need('OSTREL_STAGE')
build = need('OSTREL_BUILD')
llvm_bin = os.environ.get('OSTREL_LLVM_BIN', '/usr/lib/llvm-14/bin')
config.test_exec_root = os.environ.get('OSTREL_LIT_OUT', os.path.join(build, 'lit-out'))

path = os.pathsep.join([os.path.join(stage, 'bin'), os.path.join(build, 'testbin'),
                        llvm_bin, os.environ.get('PATH', '')])
config.environment['PATH'] = path
config.environment['OSTREL'] = stage
for var in ('HOME', 'TMPDIR', 'ASAN_OPTIONS', 'UBSAN_OPTIONS'):
    if var in os.environ:
        config.environment[var] = os.environ[var]
# A sanitizer report fails the tool; leaks of a tool that exits are not faults.
config.environment.setdefault('ASAN_OPTIONS', 'detect_leaks=0:abort_on_error=0')
config.environment.setdefault('UBSAN_OPTIONS', 'print_stacktrace=1:halt_on_error=1')

config.substitutions.append(('%stage', stage))
config.substitutions.append(('%testbin', os.path.join(build, 'testbin')))
if os.environ.get('OSTREL_SANITIZE') in ('ON', '1', 'TRUE', 'YES'):
    config.available_features.add('sanitize')
if os.environ.get('OSTREL_TEST_HOOKS', 'ON') in ('ON', '1', 'TRUE', 'YES'):
    config.available_features.add('test-hooks')
