"""Generates the larger inputs of the lexer's tests.

  gen.py lines OUT COUNT PREFIX   COUNT lines "PREFIX_n := n + 16#FF#; -- n"
  gen.py width OUT N              one line of N characters, then a short one
  gen.py unfinished OUT           a 2000-character line of which more than
                                  1024 bytes stand at the end of the first
                                  16384-byte block
  gen.py unsplittable OUT     the same with a line of letters only, which
                                  has no place to split
  gen.py tail OUT                 a short file whose last line, of 1100
                                  bytes, has no line end
  gen.py string OUT N             a string literal of N characters
"""
import sys


def main():
    kind, out = sys.argv[1], sys.argv[2]
    with open(out, 'w', newline='') as f:
        if kind == 'lines':
            count, prefix = int(sys.argv[3]), sys.argv[4]
            for n in range(count):
                f.write('%s_%d := %d + 16#FF#; -- %d\n' % (prefix, n, n, n))
        elif kind == 'width':
            n = int(sys.argv[3])
            f.write('A' * (n - 1) + ';\n')
            f.write('B;\n')
        elif kind == 'unfinished':
            head = ''
            n = 0
            while len(head) < 16384 - 1500 - 40:
                head += 'I_%d;\n' % n
                n += 1
            head += ' ' * (16384 - 1500 - len(head) - 1) + '\n'
            line = ''
            while len(line) < 2000:
                line += 'a' * 99 + ','
            f.write(head + line + '\nTail;\n')
        elif kind == 'unsplittable':
            head = ''
            n = 0
            while len(head) < 16384 - 1500 - 40:
                head += 'I_%d;\n' % n
                n += 1
            head += ' ' * (16384 - 1500 - len(head) - 1) + '\n'
            f.write(head + 'b' * 2000 + '\nTail;\n')
        elif kind == 'tail':
            head = ''.join('I_%d;\n' % n for n in range(40))
            line = ''
            while len(line) < 1100:
                line += 'a' * 99 + ','
            f.write(head + line[:1100])
        elif kind == 'string':
            n = int(sys.argv[3])
            body = ''.join(chr(ord('a') + i % 26) for i in range(n))
            f.write('S := "%s";\n' % body)
        else:
            sys.exit('gen.py: unknown kind ' + kind)


main()
