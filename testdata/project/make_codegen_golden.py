#!/usr/bin/env python3
"""Writes the golden C files of the code generator's tests (codegen/*.c) from
the generation rules for five small projects, and the stub headers of the
control unit's runtime that the syntax check compiles them against. The
projects here are the same as in CodeGenContext_test.cpp.

The time-stamp line is written as "// CodeTimestamp: <masked>"; the tests
mask it the same way before comparing.
"""
import os
import re
import sys

IDENT = '_a-zA-Z0-9\u00fc\u00f6\u00e4\u00dc\u00d6\u00c4\u00df'


def port(name, typ, kind):
    return {'name': name, 'type': typ, 'kind': kind}   # type 1 BOOL, 2 INT; kind 1 IN, 2 OUT, 3 LOCAL


def sym(lid, name, ports, body, init='', props=(), desc='', flags=(), page_ref=0):
    return {'lid': lid, 'name': name, 'ports': list(ports), 'body': body, 'init': init, 'props': list(props),
            'desc': desc, 'flags': list(flags), 'page_ref': page_ref}


def prop(name, typ, value, static=False, text='', pdesc=''):
    return {'name': name, 'type': typ, 'value': value, 'static': static, 'text': text, 'desc': pdesc}


def wire(start, out, end, inn):
    return {'start': start, 'out': out, 'end': end, 'in': inn}


PROJECTS = {
    'empty': {'protocol': 0, 'symbols': [], 'wires': []},
    'one_symbol': {'protocol': 0, 'symbols': [
        sym(7, 'AND', [port('A', 1, 1), port('B', 1, 1), port('Q', 1, 2)], 'Q = A & b;\nif (Limit > 3 && Flag) Q = 1;',
            init='Q = 0;', props=[prop('Limit', 2, 250), prop('Flag', 1, 5), prop('S', 2, 9, static=True),
                                   prop('Label', 0, 0, text='x')],
            flags=[(False, True, 'Q')])], 'wires': []},
    'chain': {'protocol': 0, 'symbols': [
        sym(1, 'Src', [port('Out', 2, 2)], 'Out = Out + 1;'),
        sym(2, 'Mid', [port('In', 2, 1), port('Out', 2, 2)], 'Out = In * 2;/*br*/Out = Out;'),
        sym(3, 'Sink', [port('In', 2, 1), port('Last', 2, 3)], 'Last = In;', init='Last = 0;\nIn = 0;'),
    ], 'wires': [wire(1, 'Out', 2, 'In'), wire(2, 'Out', 3, 'In')]},
    'fanout_feedback': {'protocol': 0, 'symbols': [
        sym(10, 'A', [port('Fb', 1, 1), port('Q', 1, 2)], 'Q = !Fb;'),
        sym(11, 'B', [port('In', 1, 1), port('Q', 1, 2)], 'Q = In;'),
        sym(12, 'Sink', [port('In', 1, 1), port('L', 1, 3)], 'L = In;'),
        sym(13, 'Sink', [port('In', 1, 1), port('L', 1, 3)], 'L = In;', flags=[(True, True, 'In')]),
    ], 'wires': [wire(10, 'Q', 11, 'In'), wire(11, 'Q', 10, 'Fb'), wire(10, 'Q', 12, 'In'), wire(10, 'Q', 13, 'In')]},
    'canopen': {'protocol': 1, 'symbols': [
        sym(4, 'CO_Read', [port('Out', 2, 2)], 'Out = os_CanOpenPointer[0];',
            props=[prop('INTERN', 1, 1, static=True, pdesc='CANOPEN'), prop('ID', 2, 0x2001, static=True),
                   prop('SubID', 2, 1, static=True)]),
        sym(5, 'Sink', [port('In', 2, 1), port('L', 2, 3)], 'L = In;'),
    ], 'wires': [wire(4, 'Out', 5, 'In')]},
    # Port names inside character constants, strings and comments are text,
    # not names: they keep what the user wrote.
    'literals': {'protocol': 0, 'symbols': [
        sym(20, 'CMP', [port('A', 1, 1), port('B', 1, 1), port('Q', 1, 2), port('N', 2, 2)],
            "Q = ('a' == 'a');\n"
            'N = "A B"[2] + (B - b); /* A and B stay, \'so\' does "this" */\n'
            "if ('\\'' == 39 && '\\\\' == 92 && 'b' == 98) N = N + 1; // a, b and q stay\n"
            'Q = Q && (sizeof("q") == 2);/*br*/N = N + 0; /*tab*/// n stays /*br*/Q = Q;',
            init="N = 0; /* N and 'q' */ Q = 'q' != 0;")], 'wires': []},
}

# The CANopen project's dictionary: (index, [value texts]); node id 5.
CANOPEN_DICTIONARY = [(0x1017, ['$NODEID']), (0x2000, ['1', '$NODEID+0x80']), (0x2001, ['0', '7'])]


# What the C compiler does not read as code: character constants and strings
# (an escape takes the next character along; a line end closes them), block
# comments and line comments. The "/*br*/" and "/*tab*/" marks are a line end
# and a tab, so they are neither comments nor renamed; a line comment ends
# at a "/*br*/".
MARK = r'/\*(?:br|tab)\*/'
NOT_CODE = re.compile(r"%s|'(?:\\(?!/\*br\*/)[^\r\n]|(?!/\*br\*/)[^'\\\r\n])*'?|\"(?:\\(?!/\*br\*/)[^\r\n]|(?!/\*br\*/)[^\"\\\r\n])*\"?"
                      r"|/\*(?:%s|.)*?(?:\*/|\Z)|//(?:(?!/\*br\*/)[^\r\n])*" % (MARK, MARK), re.DOTALL)


def replace_word(text, name, new):
    pattern = re.compile('(?<![%s])%s(?![%s])' % (IDENT, re.escape(name), IDENT), re.IGNORECASE)
    out, at = [], 0
    for m in NOT_CODE.finditer(text):
        out.append(pattern.sub(lambda _: new, text[at:m.start()]))
        out.append(m.group(0))
        at = m.end()
    out.append(pattern.sub(lambda _: new, text[at:]))
    return ''.join(out)


def generate(project):
    symbols, wires = project['symbols'], project['wires']
    globals_, zero = [], []
    seq = [{'visited': False, 'order': -1, 'index': i, 'inputs': '', 'init': '', 'body': ''}
           for i in range(len(symbols))]

    def ports(s, kind):
        return [p for p in s['ports'] if p['kind'] == kind]

    def flag(s, is_input, name):
        for f in s['flags']:
            if f[0] == is_input and f[2] == name:
                return f
        return None

    def find_sym(lid):
        for i in range(len(symbols) - 1, -1, -1):
            if symbols[i]['lid'] == lid:
                return i
        return None

    def declarations(s):
        n = s['lid']
        for p in ports(s, 1):
            t = 'char \t\t\t\t' if p['type'] == 1 else 'unsigned int \t\t'
            globals_.insert(0, '%s%s_%d __attribute__((section("user_logic_data")));' % (t, p['name'], n))
            zero.append('%s_%d' % (p['name'], n))
        for p in ports(s, 2) + ports(s, 3):
            t = 'char \t\t\t\t' if p['type'] == 1 else 'unsigned int \t\t'
            line = '%s%s_%d' % (t, p['name'], n)
            line += '\t' * max(0, 10 - len(line) // 4)
            globals_.append(line + ' __attribute__((section("user_logic_data")));')
            zero.append('%s_%d' % (p['name'], n))

    def bus_map(s):
        descs = [p['desc'] for p in s['props']]
        if 'CANOPEN' in descs and project['protocol'] == 1:
            index = [p['value'] for p in s['props'] if p['name'] == 'ID'][0]
            sub = [p['value'] for p in s['props'] if p['name'] == 'SubID'][0]
            counter, pointer = 0, None
            for entry, values in CANOPEN_DICTIONARY:
                for k, _ in enumerate(values):
                    if entry >= 0x2000:
                        if entry == index and k == sub and pointer is None:
                            pointer = counter
                        counter += 1
            if pointer is not None:
                s['body'] = re.sub(r'os_CanOpenPointer\[[^\]]*\]', 'os_CanOpenPointer[%d]' % pointer, s['body'])

    def visit(i, order, depth):
        assert depth < 100
        r = seq[i]
        if r['visited']:
            return
        r['order'] = order
        s = symbols[r['index']]
        if any(p['desc'] for p in s['props']):
            bus_map(s)
        n = s['lid']
        declarations(s)
        names = [p['name'] for p in ports(s, 3) + ports(s, 1) + ports(s, 2)]
        init, body = s['init'], s['body']
        for p in ports(s, 2):
            f = flag(s, False, p['name'])
            if f and f[1]:
                body += '\r\n%s = %s ? 0 : 1;' % (p['name'], p['name'])
        for p in s['props']:
            if p['static'] or p['type'] not in (1, 2):
                continue
            value = (1 if p['value'] else 0) if p['type'] == 1 else p['value']
            globals_.insert(0, '#define %s_%d %d' % (p['name'], n, value))
            names.append(p['name'])
        for name in names:
            init = replace_word(init, name, '%s_%d' % (name, n))
            body = replace_word(body, name, '%s_%d' % (name, n))
        r['init'], r['body'] = init, body
        rule = '// ' + '=' * 40 + '\r\n'
        r['inputs'] = '\r\n' + rule + '// Symbol : %s_%d\r\n' % (s['name'], n) + rule + '// ---- Inputs: ----\r\n'
        for p in ports(s, 1):
            number = order - 100
            for w in wires:
                if w['end'] == n and w['in'] == p['name']:
                    j = find_sym(w['start'])
                    if j is not None:
                        f = flag(s, True, w['in'])
                        tail = ' ? 0 : 1;' if f and f[1] else ';'
                        r['inputs'] += '%s_%d \t= %s_%d%s\r\n' % (w['in'], n, w['out'], w['start'], tail)
                        r['visited'] = True
                        visit(j, number, depth + 1)
                number -= 100
        r['inputs'] += '// ---- CODE: ----\r\n'
        r['visited'] = True

    base = 100000000
    for i, s in enumerate(symbols):
        if not ports(s, 2) and not any(p['desc'] for p in s['props']):
            visit(i, base, 1)
        base += 5000
    for i in range(len(symbols)):
        if not seq[i]['visited']:
            visit(i, base, 1)
        base += 5000
    ordered = []
    for r in seq:
        at = 0
        for k in range(len(ordered) - 1, -1, -1):
            if ordered[k]['order'] < r['order']:
                at = k + 1
                break
        ordered.insert(at, r)

    init = '// ' + '=' * 46 + '\r\n// Initializing code\r\n// ' + '=' * 46 + '\r\n'
    main = '// ' + '=' * 46 + '\r\n// Transformation code\r\n// ' + '=' * 46 + '\r\n'
    for r in ordered:
        init += r['init'] + '\r\n'
        main += r['inputs'] + r['body'] + '\r\n\r\n'
    return frame(project['protocol'], init, main, globals_, zero)


def frame(protocol, init, main, globals_, zero):
    inc = {1: 'CANOPEN', 2: 'SAEJ1939'}.get(protocol)
    includes = ('#include "PJT_CAN_defines.h"\r\n#include "PJT_globals_%s.h"\r\n#include "PJT_main_%s.h"\r\n' % (inc, inc)
                if inc else '#include "PJT_CAN_defines.h"\r\n#include "PJT_globals.h"\r\n#include "PJT_main.h"\r\n')
    std = protocol == 0
    t = '// CodeTimestamp: <masked>\r\n\r\n' + includes + '\r\n'
    t += '// =====================\r\n// Globale Deklarationen\r\n// =====================\r\n[GLOBAL]\r\n'
    t += '// =====================\r\n// Hauptcode\r\n// =====================\r\n'
    t += 'int __attribute__((optimize("O0"))) main()\r\n{\r\n    // --- Local inputs\r\n'
    if std:
        t += '    int \t\t\ti = 0;    // for-loop-counter\r\n'
    t += '[LOCAL]\r\n'
    t += '    // =====================\r\n    // ==   Init-once     ==\r\n    // =====================\r\n'
    t += '    if (os_lGlobalTimer == 0)\r\n    {\r\n    // [XTEND_I]\r\n    \r\n'
    if std:
        t += ''.join('        _F_BLOCK_TX%d_os\t\t\t= 0;\r\n' % i for i in range(1, 11))
        t += '        _F_BLOCK_PROG_ID_os\t\t= 0;\r\n        _F_BLOCK_ALL_CAN_TX_os\t= 0;\r\n'
    t += '\r\n[INIT]\r\n        return 0;\r\n    }\r\n'
    t += '    // =====================\r\n    // ==  userlogic 10ms ==\r\n    // =====================\r\n    else\r\n    {\r\n'
    t += '[MAIN]\r\n'
    if std:
        t += '        // --- CAN-Msg reinit ---\r\n        for (i = 0; i < 20; i++)\r\n            os_cRxMsgReceived_os[i] = 0;\r\n'
    t += '\r\n        return 0;\r\n    }\r\n\r\n    return 0;\r\n}\r\n'
    sections = []
    for s in (init, main):
        s = s.replace('// insert init code here', '').replace('\n', '\r\n').replace('\r\r', '\r')
        sections.append(s)
    t = t.replace('    ', '\t')
    init, main = ['\t\t' + s.replace('\r\n', '\r\n\t\t') for s in sections]
    if zero:
        init = '\t\t// ---- Initialize outputs\r\n' + ''.join('\t\t%s \t= 0;\r\n' % z for z in reversed(zero)) + '\r\n' + init
    t = t.replace('[GLOBAL]', ''.join(g + '\r\n' for g in globals_)).replace('[LOCAL]', '')
    t = t.replace('[INIT]', init).replace('[MAIN]', main)
    return t.replace('/*br*/', '\r\n').replace('/*tab*/', '\t')


STUBS = {
    'PJT_CAN_defines.h': '/* Stand-in of the runtime: CAN definitions. */\n#define PJT_CAN_DEFINES 1\n',
    'PJT_globals.h': ('/* Stand-in of the runtime: globals of standard CAN. */\n#include <stdint.h>\n'
                      'extern long os_lGlobalTimer;\n'
                      'extern unsigned char os_cRxMsgReceived_os[20];\nextern int os_iaRxVarValue[64];\n'
                      'extern int _iaTxVarValue_os[64];\n'
                      '/* The transmit trigger flags, one per transmitted message. */\n'
                      'typedef struct { uint8_t _F_TRIGGER_TX[10]; } OS_TRIGGER_TX;\n'
                      'extern OS_TRIGGER_TX os_F_TriggerTx_os;\n'
                      + ''.join('extern char _F_BLOCK_TX%d_os;\n' % i for i in range(1, 11))
                      + 'extern char _F_BLOCK_PROG_ID_os;\nextern char _F_BLOCK_ALL_CAN_TX_os;\n'),
    'PJT_main.h': '/* Stand-in of the runtime: main of standard CAN. */\n',
    'PJT_globals_CANOPEN.h': ('/* Stand-in of the runtime: globals of CANopen. */\nextern long os_lGlobalTimer;\n'
                              'extern unsigned int os_CanOpenPointer[128];\n'),
    'PJT_main_CANOPEN.h': '/* Stand-in of the runtime: main of CANopen. */\n',
    'PJT_globals_SAEJ1939.h': ('/* Stand-in of the runtime: globals of SAE J1939. */\n#include <stdint.h>\n'
                               'extern long os_lGlobalTimer;\n'
                               '/* The J1939 variables by pointer index; the received-PGN flags and the\n'
                               '   transmit requests, one bit per PGN of each direction. */\n'
                               'extern uint32_t os_SAEJ1939Pointer[256];\n'
                               'extern uint32_t os_SAEJ_RX;\nextern uint32_t os_SAEJ_TX;\n'),
    'PJT_main_SAEJ1939.h': '/* Stand-in of the runtime: main of SAE J1939. */\n',
}


def main(folder):
    os.makedirs(os.path.join(folder, 'stubs'), exist_ok=True)
    for name, project in PROJECTS.items():
        with open(os.path.join(folder, name + '.c'), 'w', encoding='cp1252', newline='') as f:
            f.write(generate(project))
    for name, text in STUBS.items():
        with open(os.path.join(folder, 'stubs', name), 'w', newline='\n') as f:
            f.write(text)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'codegen'))
