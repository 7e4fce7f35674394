"""Writes an Ada source nesting one kind of construct DEPTH levels deep,
followed by a small package After:  nest.py KIND DEPTH [oneline]."""
import sys

kind, depth = sys.argv[1], int(sys.argv[2])
sep = ' ' if len(sys.argv) > 3 and sys.argv[3] == 'oneline' else '\n'


def nest(opening, middle, closing):
    return sep.join([opening] * depth + [middle] + [closing] * depth)


body = {
    'parens': 'package P is X : Integer := ' + nest('(', '1', ')') + '; end P;',
    'aggregate': 'package P is X : T := ' + nest('(1 =>', '0', ')') + '; end P;',
    'unary': 'package P is X : Integer := ' + nest('-', '1', '') + '; end P;',
    'packages': 'package P is ' + nest('package Q is', 'X : Integer;', 'end Q;') + ' end P;',
    'bodies': 'procedure P is ' + nest('procedure Q is', 'begin null; end Q;', 'begin null; end Q;') + ' begin null; end P;',
    'blocks': 'procedure P is begin ' + nest('begin', 'null;', 'end;') + ' end P;',
    'declare': 'procedure P is begin ' + nest('declare X : Integer; begin', 'null;', 'end;') + ' end P;',
    'ifs': 'procedure P is begin ' + nest('if X then', 'null;', 'end if;') + ' end P;',
    'loops': 'procedure P is begin ' + nest('loop', 'null;', 'end loop;') + ' end P;',
    'labels': 'procedure P is begin ' + nest('L :', 'null;', '') + ' end P;',
    'access': 'package P is type T is ' + nest('access procedure (A :', 'Integer', ')') + '; end P;',
    'variants': 'package P is type R (D : Integer) is record ' +
                nest('case D is when others =>', 'null;', 'end case;') + ' end record; end P;',
}[kind]
sys.stdout.write(body + '\npackage After is end After;\n')
