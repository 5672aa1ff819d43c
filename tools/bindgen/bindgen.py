#!/usr/bin/env python3
"""Generates the engine's Lua binding module from declarative binding lists.

Usage: bindgen.py --output LuaLantern.cpp [--include-dir DIR ...] LIST.pkg [LIST.pkg ...]
       bindgen.py --module NAME --entry-header H --types-from ENGINE.pkg ... --output F LIST.pkg ...

--module names the module: its entry point is tolua_<NAME>_open and its functions are
named tolua_<NAME>_<class>_<name>NN (default Lantern, the engine's). --types-from reads
lists for their type facts only (classes, bases, usertypes): a module of the game binds
its own lists over the engine's classes without registering them again. A module other
than the engine's tests types with tolua_isusertype itself (the engine's cached type
sets are indexed by its own type names) and pushes number, boolean and string reference
parameters back after the result.

The lists are read in the order given; their declarations, in order, are the
registration order of the module. Syntax (C++-like, one declaration per `;`):

    #include "base_nodes/CCNode.h"         copied to the generated source
    using namespace lantern::extension;    copied too: classes of another namespace
    enum ccDirectorProjection;             an enumeration that Lua sees as numbers; its
                                           values are read from the included headers
                                           (found under the --include-dir folders), and an
                                           argument outside them fails the form's test
    usertype "CCGridBase" @object;         a type name registered without a class; @object:
                                           an engine object, pushed with its ids
    usertype "vector<string>" = std::vector<std::string>;
    class CCNode : public CCObject @collect @plainpush @skip("why") { ... };
    class vector_short_ @type("vector<short>") @cpp(std::vector<short>) @collect { ... };
                                           Lua name, type name and C++ type apart
    struct ccColor3B { unsigned char r; ... };
    const GL_ZERO;                         constant from the engine symbol
    const kCCNodeTagInvalid = -1;          constant with its value
    CCPoint ccp(float x, float y);         global function

Inside a class: constructors `CCPoint(float x, float y);` (Lua new, new_local
and the call entry), `~CCImage();` (Lua delete), methods, `static` functions,
fields `float x;`, the array `float mat[16];` and constants.

The base written after `: public` is the Lua base, which may differ from the
engine's. Annotations on members: @lua(name) Lua name, @errname(name) engine
name in the null-self message, @member static bound as a member form, @skip
left out, @luaonlybase (on a class: its Lua base is none of its engine bases,
so no type test takes its objects as the base's; @luaonlybase(name) drops the Lua base
chain up to that engine base), @readonly getter only, @base2 read-only second-base part,
@call(expr) the engine call written out (self and argN, N the Lua position),
@check(condition) a condition on the converted arguments that must hold, else
the form refuses the call with its "#ferror" message, @custom(helper) the call
and the pushes done by helper(tolua_S, self, args...), which returns the count
of values it pushed, @copy (a pointer result) a copy of the value pointed at that Lua
owns, nil for null, @nohold a call that does not hold its engine object (which would read
its own hold in the reference count), @reinit an engine object's init that may run on a
live object (it replaces only values the object owns outright; every other init runs
once, on an object fresh from new). @object on a class: an engine object whose Lua bases are not (pushed
with its ids, known to tolua.cast). On parameters: @out (a string reference pushed back after
the call), @nonnull (nil refused), @deref (a pointer-tested object handed to
the engine by reference), @bytes (a void* that takes a Lua string only, whose
length is known).

Engine objects that a script makes with new are the script's own reference; delete
and the collectors give back only what the script owns (LuaScriptOwnership.h), and
tolua.cast learns every engine class of the module (LuaEngineClasses.h).
"""

import argparse
import os
import re
import sys
from dataclasses import dataclass, field
from typing import List, Optional


class BindError(Exception):
    pass


def _skip_reason(annots):
    reason = annots.get('skip')
    return reason if isinstance(reason, str) else 'not in the engine yet'


# ----------------------------------------------------------------------------
# Model


class Skippable:
    """Declarations carry their annotations; @skip leaves them out of the module."""

    @property
    def skipped(self):
        return 'skip' in self.annots


@dataclass
class CType:
    text: str
    name: str          # bare type name, e.g. CCPoint, unsigned int, std::string
    const: bool = False
    ptr: int = 0
    ref: bool = False


@dataclass
class Param:
    ctype: CType
    name: str
    default: Optional[str] = None
    annots: dict = field(default_factory=dict)


@dataclass
class Function(Skippable):
    kind: str                  # method, static, ctor, dtor, global
    cpp_name: str
    ret: Optional[CType]
    params: List[Param]
    const: bool = False
    annots: dict = field(default_factory=dict)
    cls: Optional['ClassDecl'] = None
    where: str = ''

    @property
    def lua_name(self):
        if self.kind == 'ctor':
            return 'new'
        if self.kind == 'dtor':
            return 'delete'
        return self.annots.get('lua') or self.cpp_name

    @property
    def error_name(self):
        return self.annots.get('errname') or self.cpp_name

    @property
    def has_self(self):
        return self.kind in ('method', 'dtor') or (self.kind == 'static' and 'member' in self.annots)


@dataclass
class Field(Skippable):
    ctype: CType
    name: str
    array: Optional[int] = None
    annots: dict = field(default_factory=dict)
    cls: Optional['ClassDecl'] = None
    where: str = ''


@dataclass
class Constant(Skippable):
    name: str
    value: Optional[str]
    annots: dict = field(default_factory=dict)
    where: str = ''


@dataclass
class ClassDecl(Skippable):
    name: str
    base: Optional[str]
    annots: dict
    members: list = field(default_factory=list)
    where: str = ''

    @property
    def skip_reason(self):
        return _skip_reason(self.annots)

    @property
    def type_name(self):
        """The name the runtime tests; the Lua name unless @type gives another."""
        t = self.annots.get('type')
        return t if isinstance(t, str) else self.name


@dataclass
class Module:
    includes: List[str] = field(default_factory=list)
    usings: List[str] = field(default_factory=list)
    numeric: set = field(default_factory=set)
    enums: dict = field(default_factory=dict)        # enumeration -> C++ names of its values
    headers: list = field(default_factory=list)      # the headers read for them
    usertypes: dict = field(default_factory=dict)   # Lua type name -> C++ type
    object_usertypes: set = field(default_factory=set)  # usertypes that are engine objects
    items: list = field(default_factory=list)       # ClassDecl, Function, Constant
    classes: dict = field(default_factory=dict)
    foreign: set = field(default_factory=set)        # classes known from --types-from lists
    class_types: dict = field(default_factory=dict)  # type name -> Lua name, where they differ
    declared: list = field(default_factory=list)     # the lists' own usertype names, in order


# ----------------------------------------------------------------------------
# Parser

NUMBER_TYPES = {
    'BYTE', 'char', 'signed char', 'unsigned char', 'short', 'unsigned short', 'int', 'unsigned int',
    'unsigned', 'long', 'unsigned long', 'long long', 'unsigned long long', 'float', 'double',
    'size_t', 'GLenum', 'GLuint', 'GLint', 'GLsizei', 'GLfloat', 'GLclampf', 'GLubyte',
    'GLushort', 'GLshort', 'GLbyte', 'GLboolean', 'GLbitfield', 'GLintptr', 'GLsizeiptr',
}

_ANNOT_RE = re.compile(r'@(\w+)(?:\(\s*("(?:[^"\\]|\\.)*"|[^()]*)\s*\))?')


def _strip_comments(text):
    out = []
    for line in text.split('\n'):
        in_str = False
        cut = len(line)
        for i, ch in enumerate(line):
            if ch == '"':
                in_str = not in_str
            elif not in_str and line.startswith('//', i):
                cut = i
                break
        out.append(line[:cut])
    return '\n'.join(out)


def _take_annots(text):
    """Removes the annotations from text; returns (text, {name: argument or True})."""
    annots = {}

    def grab(m):
        arg = m.group(2)
        if arg is None:
            annots[m.group(1)] = True
        else:
            arg = arg.strip()
            if arg.startswith('"'):
                arg = arg[1:-1]
            annots[m.group(1)] = arg
        return ' '
    return _ANNOT_RE.sub(grab, text).strip(), annots


def _take_top_annots(text):
    """As _take_annots, for the annotations outside parentheses only."""
    depth = 0
    cut = []
    for i, ch in enumerate(text):
        if ch == '(':
            depth += 1
        elif ch == ')':
            depth -= 1
        elif ch == '@' and depth == 0:
            m = _ANNOT_RE.match(text, i)
            if m:
                cut.append((m.start(), m.end()))
    annots = {}
    rest = []
    pos = 0
    for start, end in cut:
        if start < pos:
            continue
        rest.append(text[pos:start])
        _, one = _take_annots(text[start:end])
        annots.update(one)
        pos = end
    rest.append(text[pos:])
    return ' '.join(''.join(rest).split(' ')).strip(), annots


def _split_top(text, sep):
    """Splits text at sep outside parentheses, brackets, angle brackets and strings."""
    parts, depth, cur, in_str = [], 0, [], False
    for ch in text:
        if ch == '"':
            in_str = not in_str
        if not in_str:
            if ch in '([<{':
                depth += 1
            elif ch in ')]>}':
                depth -= 1
            elif ch == sep and depth == 0:
                parts.append(''.join(cur))
                cur = []
                continue
        cur.append(ch)
    parts.append(''.join(cur))
    return parts


def parse_type(text):
    # pointer marks inside template arguments belong to the type's name
    text = re.sub(r'<[^<>]*>', lambda m: m.group(0).replace('*', '\x00'), text)
    text = ' '.join(text.replace('*', ' * ').replace('&', ' & ').split())
    words = text.split(' ')
    const = False
    ptr = 0
    ref = False
    name_words = []
    for w in words:
        if w == 'const':
            const = True
        elif w == '*':
            ptr += 1
        elif w == '&':
            ref = True
        elif w in ('virtual', 'inline', 'struct', 'class', 'enum'):
            continue
        else:
            name_words.append(w)
    if not name_words:
        raise BindError(f"no type in '{text}'")
    name = ' '.join(name_words).replace(' <', '<').replace('< ', '<').replace(' >', '>')
    if not re.match(r'^[A-Za-z_][\w:<>, \x00]*$', name):
        raise BindError(f"cannot read type '{text}'")
    return CType(text=text.replace('\x00', '*'), name=name.replace('\x00', '*'), const=const, ptr=ptr, ref=ref)


def _split_decl(text):
    """'const CCPoint& pos' -> (type text, name)."""
    m = re.match(r'^(.*?)([A-Za-z_]\w*)\s*$', text.strip(), re.S)
    if not m or not m.group(1).strip():
        raise BindError(f"cannot read declaration '{text.strip()}'")
    return m.group(1), m.group(2)


def parse_param(text):
    text, annots = _take_annots(text)
    default = None
    parts = _split_top(text, '=')
    if len(parts) > 1:
        text, default = parts[0], '='.join(parts[1:]).strip()
    type_text, name = _split_decl(text)
    return Param(parse_type(type_text), name, default, annots)


def parse_params(text):
    text = text.strip()
    if text in ('', 'void'):
        return []
    return [parse_param(p) for p in _split_top(text, ',')]


def _statements(text, filename):
    """Yields (kind, text, where) with kind in stmt, open, close."""
    buf = []
    line = 1
    start_line = 1
    depth = 0
    in_str = False
    for ch in text:
        if ch == '\n':
            line += 1
        if ch == '"':
            in_str = not in_str
        if not in_str:
            if ch == '(':
                depth += 1
            elif ch == ')':
                depth -= 1
            elif depth == 0 and ch in ';{}':
                stmt = ''.join(buf).strip()
                where = f'{filename}:{start_line}'
                if ch == '{':
                    yield 'open', stmt, where
                elif ch == '}':
                    if stmt:
                        raise BindError(f"{where}: missing ';' before '}}'")
                    yield 'close', '', where
                elif stmt:
                    yield 'stmt', stmt, where
                buf = []
                start_line = line
                continue
        if not buf and ch.isspace():
            start_line = line + (0 if ch != '\n' else 0)
            continue
        if not buf:
            start_line = line
        buf.append(ch)
    if ''.join(buf).strip():
        raise BindError(f"{filename}:{start_line}: declaration without ';'")


_CLASS_RE = re.compile(r'^(class|struct)\s+(\w+)\s*(?::\s*(?:public\s+)?([\w<>:]+))?\s*$')
_FUNC_RE = re.compile(r'^(.*?)(~?[A-Za-z_]\w*)\s*\((.*)\)\s*(const)?\s*$', re.S)
_FIELD_RE = re.compile(r'^(.*?)([A-Za-z_]\w*)\s*(?:\[\s*(\d+)\s*\])?\s*$', re.S)


def parse_text(text, filename, module):
    includes = []
    body = []
    for raw in text.split('\n'):
        if raw.strip().startswith('#include'):
            includes.append(raw.strip())
            body.append('')
        elif re.match(r'^\s*using\s+namespace\s+[\w:]+\s*;\s*$', raw):
            if raw.strip() not in module.usings:
                module.usings.append(raw.strip())
            body.append('')
        else:
            body.append(raw)
    module.includes.extend(i for i in includes if i not in module.includes)
    text = _strip_comments('\n'.join(body))

    cls = None
    for kind, stmt, where in _statements(text, filename):
        if kind == 'open':
            if cls is not None:
                raise BindError(f'{where}: nested class')
            cls = _parse_class_head(stmt, where, module)
            continue
        if kind == 'close':
            if cls is None:
                raise BindError(f"{where}: '}}' without a class")
            cls = None
            continue
        if cls is None and re.match(r'^(class|struct)\b', stmt):
            _parse_class_head(stmt, where, module)
            continue
        item = _parse_member(stmt, where, cls, module)
        if item is None:
            continue
        if cls is None:
            module.items.append(item)
        else:
            cls.members.append(item)
    if cls is not None:
        raise BindError(f'{filename}: class {cls.name} not closed')


def _parse_class_head(stmt, where, module):
    head, annots = _take_annots(stmt)
    m = _CLASS_RE.match(head)
    if not m:
        raise BindError(f"{where}: cannot read class head '{stmt}'")
    name, base = m.group(2), m.group(3)
    if name in module.classes:
        raise BindError(f'{where}: class {name} declared twice')
    cls = ClassDecl(name, base, annots, where=where)
    module.classes[name] = cls
    if cls.type_name != name or isinstance(annots.get('cpp'), str):
        cpp = annots.get('cpp') if isinstance(annots.get('cpp'), str) else cls.type_name
        module.usertypes.setdefault(cls.type_name, cpp)
        module.class_types[cls.type_name] = name
    module.items.append(cls)
    return cls


def _parse_member(stmt, where, cls, module):
    if stmt.startswith('enum '):
        for n in stmt[5:].split(','):
            module.numeric.add(n.strip())
        return None
    if stmt.startswith('usertype '):
        m = re.match(r'^usertype\s+"([^"]+)"\s*(?:=\s*([^@]+?))?\s*(@object)?$', stmt)
        if not m:
            raise BindError(f"{where}: cannot read '{stmt}'")
        module.usertypes[m.group(1)] = (m.group(2) or m.group(1)).strip()
        if m.group(1) not in module.declared:
            module.declared.append(m.group(1))
        if m.group(3):
            # Recorded like the engine's objects, so that one destroyed reads as nil.
            module.object_usertypes.add(m.group(1))
        return None
    text, annots = _take_top_annots(stmt)
    m = re.match(r'^const\s+([A-Za-z_]\w*)\s*(?:=\s*(.+))?$', text, re.S)
    if m and '(' not in text.split('=')[0]:
        return Constant(m.group(1), m.group(2).strip() if m.group(2) else None, annots, where)
    m = _FUNC_RE.match(text)
    if m:
        return _parse_function(m, annots, where, cls)
    m = _FIELD_RE.match(text)
    if m and cls is not None and m.group(1).strip():
        array = int(m.group(3)) if m.group(3) else None
        try:
            ctype = parse_type(m.group(1))
        except BindError as e:
            raise BindError(f'{where}: {e}')
        return Field(ctype, m.group(2), array, annots, cls, where)
    raise BindError(f"{where}: cannot read '{stmt}'")


def _parse_function(m, annots, where, cls):
    prefix, name, params_text, const = m.group(1).strip(), m.group(2), m.group(3), bool(m.group(4))
    try:
        params = parse_params(params_text)
    except BindError as e:
        raise BindError(f'{where}: {e}')
    words = prefix.split()
    static = 'static' in words
    prefix = ' '.join(w for w in words if w not in ('static', 'virtual', 'inline'))
    if cls is not None and name == cls.name and not prefix:
        return Function('ctor', name, None, params, False, annots, cls, where)
    if cls is not None and name == '~' + cls.name:
        if params:
            raise BindError(f'{where}: destructor with parameters')
        return Function('dtor', name[1:], None, [], False, annots, cls, where)
    if not prefix:
        raise BindError(f"{where}: no result type for '{name}'")
    ret = parse_type(prefix)
    if cls is None:
        kind = 'global'
    else:
        kind = 'static' if static else 'method'
    return Function(kind, name, ret, params, const, annots, cls, where)


def parse_files(paths, include_dirs=(), type_paths=()):
    module = Module()
    for path in paths:
        with open(path, encoding='utf-8') as f:
            parse_text(f.read(), os.path.basename(path), module)
    if type_paths:
        facts = Module()
        for path in type_paths:
            with open(path, encoding='utf-8') as f:
                parse_text(f.read(), os.path.basename(path), facts)
        add_type_facts(module, facts)
    read_enumerations(module, include_dirs)
    return module


def add_type_facts(module, facts):
    """Classes and usertypes of other lists, known for their types but never emitted."""
    for name, cls in facts.classes.items():
        if name not in module.classes:
            module.classes[name] = cls
            module.foreign.add(name)
    for name, cpp in facts.usertypes.items():
        module.usertypes.setdefault(name, cpp)
    module.object_usertypes |= facts.object_usertypes
    for name, lua in facts.class_types.items():
        module.class_types.setdefault(name, lua)


# ----------------------------------------------------------------------------
# Enumerations, from the engine's headers

_INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def _strip_c_comments(text):
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def _headers(module, include_dirs):
    """Yields the text of the lists' quoted includes and of what they include, once each."""
    pending = [(m.group(1), None) for m in (_INCLUDE_RE.match(i) for i in module.includes) if m]
    seen = set()
    while pending:
        name, beside = pending.pop(0)
        folders = ([beside] if beside else []) + list(include_dirs)
        path = next((os.path.join(d, name) for d in folders if os.path.isfile(os.path.join(d, name))), None)
        if path is None:
            continue
        path = os.path.realpath(path)
        if path in seen:
            continue
        seen.add(path)
        with open(path, encoding='utf-8', errors='replace') as f:
            text = _strip_c_comments(f.read())
        module.headers.append(path)
        yield text
        pending.extend((m.group(1), os.path.dirname(path)) for m in _INCLUDE_RE.finditer(text))


def _enumerators(body):
    names = []
    for item in _split_top(body, ','):
        m = re.match(r'\s*([A-Za-z_]\w*)', item)
        if m:
            names.append(m.group(1))
    return names


def find_enumeration(name, texts):
    """The value names of `enum name { ... }` or `typedef enum { ... } name;`, or None."""
    short = re.escape(name.split('::')[-1])
    patterns = [re.compile(r'\benum\s+' + short + r'\s*(?::[^{;]*)?\{([^}]*)\}', re.S),
                re.compile(r'\btypedef\s+enum\s*\w*\s*\{([^}]*)\}\s*' + short + r'\s*;', re.S)]
    for text in texts:
        for pattern in patterns:
            m = pattern.search(text)
            if m:
                return _enumerators(m.group(1))
    return None


def read_enumerations(module, include_dirs):
    """Fills module.enums with the C++ names of the values of every declared enumeration."""
    if not module.numeric:
        return
    texts = list(_headers(module, include_dirs))
    for name in sorted(module.numeric):
        values = find_enumeration(name, texts)
        if not values:
            raise BindError(f"enum {name}: no 'enum {name.split('::')[-1]} {{ ... }}' in the included "
                            f"headers (give their folders with --include-dir; number typedefs belong "
                            f"in NUMBER_TYPES)")
        scope = name.rsplit('::', 1)[0] + '::' if '::' in name else ''
        module.enums[name] = [scope + v for v in values]


# ----------------------------------------------------------------------------
# Types as the bindings see them


class TypeInfo:
    """Classifies declared types against the module's classes and usertypes."""

    def __init__(self, module, reference_results=False):
        self.module = module
        # Number and boolean reference parameters are pushed back after the call.
        self.reference_results = reference_results

    def out_ref(self, t):
        return self.reference_results and t.ref and not t.const and t.ptr == 0

    def is_class(self, name):
        return name in self.module.classes or name in self.module.usertypes

    def cpp(self, name):
        return self.module.usertypes.get(name, name)

    def is_number(self, name):
        return name in NUMBER_TYPES or name in self.module.numeric

    def is_enum(self, name):
        return name in self.module.enums

    def class_named(self, name):
        """The class declared for a Lua name or a type name."""
        return self.module.classes.get(name) or self.module.classes.get(self.module.class_types.get(name, ''))

    def lua_base_chain(self, name):
        seen = []
        cls = self.class_named(name)
        while cls is not None:
            seen.append(cls.name)
            cls = self.module.classes.get(cls.base) if cls.base else None
        return seen

    def is_ccobject(self, name):
        if name in self.module.object_usertypes:
            return True
        # @object: an engine object whose Lua bases are no engine objects (a delegate
        # that is also a node)
        return any('CCObject' == c or 'object' in self.module.classes[c].annots for c in self.lua_base_chain(name))

    def collected(self, name):
        """Whether Lua frees the values of the type with a collector of the class's own."""
        cls = self.class_named(name)
        return cls is not None and 'collect' in cls.annots

    def object_push(self, name, const):
        """Whether a pointer of this declared class gets the id-carrying push."""
        cls = self.module.classes.get(name)
        if const or cls is None or 'plainpush' in cls.annots:
            return False
        return self.is_ccobject(name)

    def kind(self, t, where):
        """Classifies a parameter or result type."""
        n = t.name
        if n == 'void' and t.ptr == 0:
            return 'void'
        if n == 'void' and t.ptr == 1:
            return 'voidptr'
        if n == 'LUA_FUNCTION':
            return 'function'
        if n == 'bool' and t.ptr == 0 and not self.out_ref(t):
            return 'bool'
        if n in ('char', 'unsigned char') and t.ptr == 1:
            return 'cstring'
        if n in ('std::string', 'string') and t.ptr == 0:
            return 'stdstring'
        if self.is_number(n) and not self.out_ref(t):
            if t.ptr == 0:
                return 'number'
            if t.ptr == 1 and not t.const:
                return 'numptr'
        if self.out_ref(t) and self.is_number(n):
            return 'numref'
        if self.out_ref(t) and n == 'bool':
            return 'boolref'
        if self.is_class(n):
            cls = self.class_named(n)
            if cls is not None and cls.skipped:
                raise BindError(f'{where}: uses {n}, which is skipped; mark the member @skip')
            if t.ptr == 1:
                return 'objptr'
            if t.ptr == 0:
                return 'value'
        raise BindError(f"{where}: unknown type '{t.text}'")


# ----------------------------------------------------------------------------
# Emitter


def _c_str(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def _typename(t):
    return ('const ' if t.const else '') + t.name


def _enum_values(name):
    """The name of the generated array that lists an enumeration's values."""
    return 'kEnumValues_' + name.replace('::', '_')


class Emitter:
    def __init__(self, module, notes, module_name='Lantern', entry_header='LuaLantern.h'):
        self.m = module
        self.module_name = module_name
        self.entry_header = entry_header
        # The engine's own module keeps the cached type sets and the cast table; another
        # module would overwrite them with its own indexes.
        self.engine_module = module_name == 'Lantern'
        self.t = TypeInfo(module, reference_results=not self.engine_module)
        self.notes = notes
        self.out = []
        self.reg = []
        self.used_enums = set()
        self.engine_classes = []
        # Type names by index, for the type tests' sets (see luaIsUsertype).
        self.type_names = []
        self.type_indexes = {}
        # By a function's first form: whether a form emitted so far takes any userdata (a
        # void*), which may be a gone object's.
        self.takes_any_userdata = {}

    # -- helpers --------------------------------------------------------------

    def w(self, line=''):
        self.out.append(line)

    def r(self, line):
        self.reg.append('    ' + line)

    def type_index(self, name):
        if name not in self.type_indexes:
            self.type_indexes[name] = len(self.type_names)
            self.type_names.append(name)
        return self.type_indexes[name]

    def usertype_test(self, pos, name, opt, err, live=True):
        """The type test of a usertype argument, answering as tolua_isusertype does; a live
        test also refuses an object that is gone (self, tested without, meets its own null
        check)."""
        if not self.engine_module:
            if not live:
                return f'!tolua_isusertype(tolua_S,{pos},{_c_str(name)},{opt},{err})'
            return f'!luaIsUsertypeNamed(tolua_S,{pos},{_c_str(name)},{opt},{err})'
        return f'!luaIsUsertype(tolua_S,{pos},{self.type_index(name)},{_c_str(name)},{opt},{err})'

    def value_usertype_test(self, pos, name, opt, err):
        """The test of a usertype argument that must not be nil, as tolua_isvaluenil and
        tolua_isusertype answer together."""
        if not self.engine_module:
            return f'(tolua_isvaluenil(tolua_S,{pos},{err}) || {self.usertype_test(pos, name, opt, err)})'
        return f'!luaIsValueUsertype(tolua_S,{pos},{self.type_index(name)},{_c_str(name)},{opt},{err})'

    @staticmethod
    def number_read(pos):
        """The local that a number's test leaves its number (or its default) in."""
        return f'arg{pos}n'

    def reads_number(self, p, where):
        """Whether the parameter is a plain number (or a number given back), which its test
        reads once for the conversion."""
        return (self.t.kind(p.ctype, where) in ('number', 'numptr', 'numref')
                and not self.t.is_enum(p.ctype.name))

    def number_default(self, p, where):
        """The default of an optional number parameter, None for a required one."""
        if self.t.kind(p.ctype, where) == 'number':
            return p.default
        return p.default or 0

    # -- tests and conversions -------------------------------------------------

    # A required number or usertype argument takes the inline conversion (the same value as
    # tolua's, see luaToUsertype); one with a default keeps tolua's, which supplies it.
    def to_number(self, pos, default):
        if default is None:
            return f'lua_tonumber(tolua_S,{pos})'
        return f'tolua_tonumber(tolua_S,{pos},{default})'

    def to_usertype(self, pos, default):
        if default is None:
            return f'luaToUsertype(tolua_S,{pos})'
        return f'tolua_tousertype(tolua_S,{pos},{default})'

    def param_test(self, p, pos, where):
        k = self.t.kind(p.ctype, where)
        opt = 1 if p.default is not None else 0
        err = '&tolua_err'
        if 'nonnull' in p.annots or 'deref' in p.annots or k == 'value':
            nil = f'tolua_isvaluenil(tolua_S,{pos},{err}) || '
        else:
            nil = ''
        if k == 'number' and self.t.is_enum(p.ctype.name):
            return self.enum_test(p.ctype.name, pos, opt, err)
        if self.reads_number(p, where):
            default = self.number_default(p, where) if opt else None
            if default is None:
                return f'!luaIsNumberRead(tolua_S,{pos},{err},&{self.number_read(pos)})'
            return f'!luaIsNumberOr(tolua_S,{pos},{default},{err},&{self.number_read(pos)})'
        if k in ('number', 'numptr', 'numref'):
            return f'!luaIsNumber(tolua_S,{pos},{opt},{err})'
        if k in ('bool', 'boolref'):
            return f'!tolua_isboolean(tolua_S,{pos},{opt},{err})'
        if k in ('cstring', 'stdstring'):
            test = f'!tolua_isstring(tolua_S,{pos},{opt},{err})'
            return f'({nil}{test})' if nil else test
        if k == 'voidptr' and 'bytes' in p.annots:
            return f'!luaIsBytes(tolua_S,{pos},{opt},{err})'
        if k == 'voidptr':
            return f'{nil}!tolua_isuserdata(tolua_S,{pos},{opt},{err})'
        if k == 'function':
            return f'(tolua_isvaluenil(tolua_S,{pos},{err}) || !toluafix_isfunction(tolua_S,{pos},"LUA_FUNCTION",0,{err}))'
        if k in ('objptr', 'value'):
            if nil:
                return self.value_usertype_test(pos, _typename(p.ctype), opt, err)
            return self.usertype_test(pos, _typename(p.ctype), opt, err)
        raise BindError(f"{where}: parameter type '{p.ctype.text}' cannot be bound")

    def enum_test(self, name, pos, opt, err):
        """A number test that also requires one of the enumeration's values."""
        self.used_enums.add(name)
        return f'!luaIsEnum(tolua_S,{pos},{opt},{_enum_values(name)},{_c_str(name)},{err})'

    def argument_holds(self, fn, first, where):
        """A hold for each engine-object argument, to the end of the call (nil holds nothing)."""
        holds = []
        for pos, p in enumerate(fn.params, first):
            if self.t.kind(p.ctype, where) == 'objptr' and self.t.is_ccobject(p.ctype.name):
                holds.append(f'LuaCallHold tolua_hold{pos}(arg{pos});')
        return holds

    def param_convert(self, p, pos, where):
        """Returns (lines, argument expression, after-call push lines)."""
        k = self.t.kind(p.ctype, where)
        t = p.ctype
        v = f'arg{pos}'
        d = p.default
        if k == 'number':
            cpp = t.name
            read = self.number_read(pos) if self.reads_number(p, where) else self.to_number(pos, d)
            return [f'{cpp} {v} = luaNumberTo<{cpp}>({read});'], v, []
        if k in ('numptr', 'numref'):
            cpp = t.name
            read = self.number_read(pos) if self.reads_number(p, where) else f'tolua_tonumber(tolua_S,{pos},{d or 0})'
            return ([f'{cpp} {v} = luaNumberTo<{cpp}>({read});'], f'&{v}' if k == 'numptr' else v,
                    [f'tolua_pushnumber(tolua_S,(lua_Number){v});'])
        if k in ('bool', 'boolref'):
            dv = {'true': 1, 'false': 0}.get(d, d or 0)
            after = [f'tolua_pushboolean(tolua_S,{v});'] if k == 'boolref' else []
            return [f'bool {v} = tolua_toboolean(tolua_S,{pos},{dv}) != 0;'], v, after
        if k == 'cstring':
            cast = '' if t.const else 'const_cast<char*>'
            line = f'{"const " if t.const else ""}char* {v} = {cast}(tolua_tostring(tolua_S,{pos},{d or 0}));'
            if t.name == 'unsigned char':
                line = (f'{"const " if t.const else ""}unsigned char* {v} = '
                        f'({"const " if t.const else ""}unsigned char*)(tolua_tostring(tolua_S,{pos},{d or 0}));')
            return [line], v, []
        if k == 'stdstring':
            pushed_back = 'out' in p.annots or (self.t.reference_results and t.ref)
            after = [f'tolua_pushcppstring(tolua_S,{v});'] if pushed_back else []
            return [f'std::string {v} = luaToStdString(tolua_S,{pos},{d or "nullptr"});'], v, after
        if k == 'voidptr' and 'bytes' in p.annots:
            return [f'void* {v} = luaToBytes(tolua_S,{pos});'], v, []
        if k == 'voidptr':
            return [f'void* {v} = tolua_touserdata(tolua_S,{pos},{d or 0});'], v, []
        if k == 'function':
            return [f'int {v} = toluafix_ref_function(tolua_S,{pos},0);'], v, []
        cpp = self.t.cpp(t.name)
        const = 'const ' if t.const else ''
        if k == 'objptr':
            expr = f'*{v}' if 'deref' in p.annots else v
            return [f'{const}{cpp}* {v} = ({const}{cpp}*){self.to_usertype(pos, d)};'], expr, []
        # a value type, by reference or by value
        lines = [f'{const}{cpp}* {v}p = ({const}{cpp}*){self.to_usertype(pos, None)};']
        if d is not None:
            lines.append(f'const {cpp} {v}d = {d};')
            lines.append(f'const {cpp}& {v} = {v}p ? *{v}p : {v}d;')
            return lines, v, []
        return lines, f'*{v}p', []

    # -- results -----------------------------------------------------------------

    def push_result(self, t, where, expr='tolua_ret', copy=False):
        k = self.t.kind(t, where)
        if (k == 'value' or (k == 'objptr' and copy)) and not self.t.collected(t.name):
            raise BindError(f'{where}: {t.name} is pushed as a copy that Lua frees: give its class @collect')
        if k == 'number':
            return [f'lua_pushnumber(tolua_S,(lua_Number){expr});']
        if k == 'bool':
            return [f'tolua_pushboolean(tolua_S,(bool){expr});']
        if k == 'cstring':
            return [f'tolua_pushstring(tolua_S,(const char*){expr});']
        if k == 'stdstring':
            return [f'tolua_pushcppstring(tolua_S,{expr});']
        if k == 'voidptr':
            return [f'tolua_pushuserdata(tolua_S,(void*){expr});']
        if k == 'objptr' and copy:
            return [f'luaPushValueCopyOf(tolua_S,{expr},{_c_str(_typename(t))});']
        if k == 'objptr':
            if self.t.object_push(t.name, t.const):
                return [f'luaPushObject(tolua_S,{expr},{_c_str(t.name)});']
            if self.t.is_ccobject(t.name):
                # Plain by name, but recorded, so a destroyed object reads as a null self.
                return [f'luaPushObject(tolua_S,{expr},{_c_str(_typename(t))});']
            # the result may be (part of) a value an argument holds in its userdata
            return [f'luaPushPointerResult(tolua_S,(void*){expr},{_c_str(_typename(t))});']
        if k == 'value':
            # by value or by reference alike: the script's own copy, never a view into the
            # engine's member, which may go before the script's value does
            return [f'luaPushValueCopy(tolua_S,{expr},{_c_str(_typename(t))});']
        raise BindError(f"{where}: result type '{t.text}' cannot be bound")

    def result_decl(self, t, where):
        k = self.t.kind(t, where)
        if k == 'value' and t.ref:
            return f'{"const " if t.const else ""}{self.t.cpp(t.name)}& tolua_ret = '
        if k == 'value':
            return f'{self.t.cpp(t.name)} tolua_ret = '
        if k == 'objptr':
            return f'{"const " if t.const else ""}{self.t.cpp(t.name)}* tolua_ret = '
        if k == 'stdstring':
            return 'std::string tolua_ret = '
        if k == 'cstring':
            return 'const char* tolua_ret = '
        if k == 'voidptr':
            return 'void* tolua_ret = '
        if k == 'bool':
            return 'bool tolua_ret = '
        return f'{t.name} tolua_ret = '

    # -- functions ---------------------------------------------------------------

    def c_name(self, fn, form, local=False):
        lua_name = re.sub(r'\W', '_', fn.lua_name)
        if fn.kind == 'global':
            base = f'tolua_{self.module_name}_{lua_name}'
        else:
            base = f'tolua_{self.module_name}_{fn.cls.name}_{lua_name}'
        return f'{base}{form:02d}' + ('_local' if local else '')

    def emit_function(self, fn, form, local=False):
        cls = fn.cls
        name = self.c_name(fn, form, local)
        where = fn.where
        tests = []
        pos = 1
        # The set read for the self test tells the conversion that self is a full userdata.
        self_seen = fn.has_self and self.engine_module
        if fn.has_self:
            self_type = ('const ' if fn.const else '') + cls.type_name
            if self_seen:
                tests.append(f'!luaIsUsertypeSeen(tolua_S,1,{self.type_index(self_type)},{_c_str(self_type)},0,&tolua_err,&tolua_self)')
            else:
                tests.append(self.usertype_test(1, self_type, 0, '&tolua_err', live=False))
            pos = 2
        elif fn.kind in ('static', 'ctor'):
            tests.append(f'!tolua_isusertable(tolua_S,1,{_c_str(cls.type_name)},0,&tolua_err)')
            pos = 2
        first = pos
        read_numbers = []
        for p in fn.params:
            tests.append(self.param_test(p, pos, where))
            if self.reads_number(p, where):
                read_numbers.append(pos)
            pos += 1
        tests.append(f'!luaIsNoObj(tolua_S,{pos},&tolua_err)')
        if form > 0 and fn.has_self:
            # A higher form's failure only passes the call down, recording nothing that shows:
            # the arguments, which tell the forms apart, are tested before the costlier self.
            tests.append(tests.pop(0))

        kind_word = {'global': 'function', 'ctor': 'method', 'dtor': 'method'}.get(fn.kind, fn.kind)
        owner = f' of class {cls.name}' if cls else ''
        self.w(f'/* {kind_word}: {fn.lua_name}{owner} */')
        self.w(f'static int {name}(lua_State* tolua_S)')
        self.w('{')
        self.w('    tolua_Error tolua_err;')
        if self_seen:
            self.w('    LuaSeenUsertype tolua_self = {};')
        for read in read_numbers:
            self.w(f'    lua_Number {self.number_read(read)} = 0;')
        self.w('    if (')
        self.w('        ' + ' ||\n        '.join(tests))
        self.w('    )')
        first_form = self.c_name(fn, 0, local)
        takes_any = self.takes_any_userdata.get(first_form, False)
        self.takes_any_userdata[first_form] = takes_any or any(
            self.t.kind(p.ctype, where) == 'voidptr' and 'bytes' not in p.annots for p in fn.params)
        if form > 0 and not takes_any:
            # An argument whose object is gone fails every form that takes its type, and any
            # other form only fails it as the wrong type: it is refused here, as gone.
            self.w('    {')
            self.w(f'        if (luaRefusedAsGone(&tolua_err)) tolua_error(tolua_S,{_c_str("#ferror in function " + chr(39) + fn.lua_name + chr(39) + ".")},&tolua_err);')
            self.w(f'        return {self.c_name(fn, form - 1, local)}(tolua_S);')
            self.w('    }')
        elif form > 0:
            self.w(f'        return {self.c_name(fn, form - 1, local)}(tolua_S);')
        else:
            self.w('    {')
            self.w(f'        tolua_error(tolua_S,{_c_str("#ferror in function " + chr(39) + fn.lua_name + chr(39) + ".")},&tolua_err);')
            self.w('        return 0;')
            self.w('    }')
        body = []
        const = 'const ' if fn.const else ''
        if fn.has_self:
            self_cpp = self.t.cpp(cls.type_name)
            to_self = 'luaToSelf(tolua_S,tolua_self)' if self_seen else 'luaToUsertype(tolua_S,1)'
            body.append(f'{const}{self_cpp}* self = ({const}{self_cpp}*){to_self};')
        args, after = [], []
        pos = first
        for p in fn.params:
            lines, expr, post = self.param_convert(p, pos, where)
            body.extend(lines)
            args.append(expr)
            after.extend(post)
            pos += 1
        if fn.has_self:
            body.append(f'if (!self) tolua_error(tolua_S,{_c_str("invalid " + chr(39) + "self" + chr(39) + " in function " + chr(39) + fn.error_name + chr(39))},NULL);')
        check = fn.annots.get('check')
        if isinstance(check, str):
            body.extend(self.refusal(fn, check, first))
        if self.is_first_init(fn):
            body.extend(self.init_refusal(fn, where))
        if fn.has_self and fn.kind != 'dtor' and 'nohold' not in fn.annots and self.t.is_ccobject(cls.name):
            # a method may give up the last reference to its own object (a menu item
            # stopping its zoom, a button leaving the touch dispatcher): the call holds it
            body.append('LuaCallHold tolua_hold(self);')
        if 'nohold' not in fn.annots:
            # and to an argument: replacing what a field held (a control's sprite) may let go
            # of the last reference to another argument of the same call
            body.extend(self.argument_holds(fn, first, where))
        arglist = ','.join(args)
        pushes = []
        custom = fn.annots.get('custom')
        if isinstance(custom, str):
            helper_args = ['tolua_S'] + (['self'] if fn.has_self else []) + args
            body.append(f'return {custom}({",".join(helper_args)});')
            self.w('    {')
            for line in body:
                self.w('        ' + line)
            self.w('    }')
            self.w('}')
            self.w()
            return name
        is_value = cls is not None and not (self.t.object_push(cls.name, False) or self.t.is_ccobject(cls.name))
        if fn.kind == 'ctor' and local and is_value:
            # Lua's own value: made in the userdata itself where it can be
            cpp = self.t.cpp(cls.type_name)
            pushes.append(f'luaPushNewValue<{cpp}>(tolua_S,{_c_str(cls.type_name)}{"," if args else ""}{arglist});')
        elif fn.kind == 'ctor':
            cpp = self.t.cpp(cls.type_name)
            body.append(f'{cpp}* tolua_ret = new {cpp}({arglist});')
            if self.t.object_push(cls.name, False) or self.t.is_ccobject(cls.name):
                pushes.append(f'luaPushObject(tolua_S,tolua_ret,{_c_str(cls.type_name)});')
            else:
                pushes.append(f'luaPushUsertype(tolua_S,(void*)tolua_ret,{_c_str(cls.type_name)});')
            if local:
                # freed by the class's own collector once Lua collects the userdata
                pushes.append(f'luaCollectWith(tolua_S,-1,tolua_collect_{cls.name});')
            if self.t.is_ccobject(cls.name):
                # not autoreleased: the script owns the reference new made
                pushes.append('luaTakeReference(tolua_S,tolua_ret);')
                pushes.append('luaMarkUninitialised(tolua_S,tolua_ret);')
            elif not local:
                # the one kind of value tolua.takeownership hands to the collector
                pushes.append('luaMarkScriptMade(tolua_S,-1);')
        elif fn.kind == 'dtor' and is_value:
            # a value in its own block goes only with the block
            body.append('const bool tolua_inline = luaHoldsValueInline(tolua_S,1);')
            body.append('luaDetachUserdata(tolua_S,1);')
            body.append('if (!tolua_inline) luaLetGo(tolua_S,self,LuaLetGo::kEveryOwnedReference);')
        elif fn.kind == 'dtor':
            body.append('luaDetachUserdata(tolua_S,1);')
            body.append('luaLetGo(tolua_S,self,LuaLetGo::kEveryOwnedReference);')
        else:
            if isinstance(fn.annots.get('call'), str):
                call = fn.annots['call']
            elif fn.kind == 'global':
                call = f'{fn.cpp_name}({arglist})'
            elif fn.kind == 'static':
                call = f'{self.t.cpp(cls.type_name)}::{fn.cpp_name}({arglist})'
            else:
                call = f'self->{fn.cpp_name}({arglist})'
            if self.t.kind(fn.ret, where) == 'void':
                body.append(call + ';')
            else:
                body.append(self.result_decl(fn.ret, where) + call + ';')
                pushes.extend(self.push_result(fn.ret, where, copy='copy' in fn.annots))
        pushes.extend(after)
        count = len([p for p in pushes if not p.startswith(('luaCollectWith', 'luaTakeReference', 'luaMarkScriptMade',
                                                            'luaMarkUninitialised'))])
        self.w('    {')
        for line in body + pushes:
            self.w('        ' + line)
        self.w('    }')
        self.w(f'    return {count};')
        self.w('}')
        self.w()
        return name

    def lua_only_bases(self):
        """(class, base) for each class whose Lua base chain holds classes that are none of
        its engine bases (@luaonlybase(engine base), the direct Lua base alone when bare)."""
        pairs = []
        for c in self.m.items:
            if not isinstance(c, ClassDecl) or c.skipped or 'luaonlybase' not in c.annots:
                continue
            engine_base = c.annots['luaonlybase']
            for base in self.t.lua_base_chain(c.base):
                if base == engine_base:
                    break
                pairs.append((c.type_name, self.m.classes[base].type_name))
                if not isinstance(engine_base, str):
                    break
        return pairs

    def is_first_init(self, fn):
        """An engine object's init, which builds on a fresh object only: run again on a live
        one it would let go of what the object still uses. @reinit marks an init that
        replaces only values the object owns outright."""
        return (fn.kind == 'method' and re.match(r'init(With|$)', fn.cpp_name) is not None
                and 'reinit' not in fn.annots and self.t.is_ccobject(fn.cls.name))

    def init_refusal(self, fn, where):
        """Lines that refuse an init on an object that is not fresh from new: false (or
        nothing), after the one log line luaClaimFirstInit writes."""
        kind = self.t.kind(fn.ret, where)
        if kind not in ('void', 'bool'):
            raise BindError(f'{where}: an init that returns neither nothing nor a bool: {fn.cpp_name}')
        refused = 'return 0;' if kind == 'void' else '{ tolua_pushboolean(tolua_S,0); return 1; }'
        label = _c_str(f'{fn.cls.name}:{fn.lua_name}')
        return [f'if (!luaClaimFirstInit(tolua_S,self,{label})) {refused}']

    def refusal(self, fn, condition, first):
        """Lines that refuse the call when the condition on the converted values fails.

        The error record names the first argument the condition reads, so the
        runtime's message says which one is out of range."""
        used = [int(n) for n in re.findall(r'\barg(\d+)', condition)]
        index = min(used) if used else first
        msg = "#ferror in function '" + fn.lua_name + "'."
        return [f'if (!({condition})) {{',
                f'    tolua_err.index = {index};',
                '    tolua_err.array = 0;',
                '    tolua_err.type = "value within range";',
                f'    tolua_error(tolua_S,{_c_str(msg)},&tolua_err);',
                '    return 0;',
                '}']

    # -- fields ------------------------------------------------------------------

    def self_check_field(self, cls, fname):
        """self of a field accessor: an object of the class (const or not), which a script
        may also hand an accessor taken from the class table."""
        msg = _c_str("invalid 'self' in accessing variable '" + fname + "'")
        cpp = self.t.cpp(cls.type_name)
        const_type = 'const ' + cls.type_name
        self.w('    tolua_Error tolua_self_err;')
        if self.engine_module:
            self.w('    LuaSeenUsertype tolua_self = {};')
            self.w(f'    if (!luaIsUsertypeSeen(tolua_S,1,{self.type_index(const_type)},{_c_str(const_type)},0,&tolua_self_err,&tolua_self))')
            self.w(f'        tolua_error(tolua_S,{msg},NULL);')
            self.w(f'    {cpp}* self = ({cpp}*)luaToSelf(tolua_S,tolua_self);')
        else:
            self.w(f'    if (!tolua_isusertype(tolua_S,1,{_c_str(const_type)},0,&tolua_self_err))')
            self.w(f'        tolua_error(tolua_S,{msg},NULL);')
            self.w(f'    {cpp}* self = ({cpp}*)tolua_tousertype(tolua_S,1,0);')
        self.w(f'    if (!self) tolua_error(tolua_S,{msg},NULL);')

    def emit_field(self, f):
        cls = f.cls
        t = f.ctype
        if f.array is not None and t.name == 'char':
            return self.emit_text_array(f)
        if f.array is not None:
            return self.emit_array(f)
        word = 'unsigned_' if t.name.startswith('unsigned') else ''
        suffix = f'{cls.name}_{word}{f.name}'
        if f.name.startswith('__'):
            suffix = f'{cls.name}_{f.name}'
        get = f'tolua_get_{suffix}'
        k = self.t.kind(t, f.where)
        self.w(f'/* get function: {f.name} of class {cls.name} */')
        self.w(f'static int {get}(lua_State* tolua_S)')
        self.w('{')
        self.self_check_field(cls, f.name)
        if 'base2' in f.annots and self.t.is_ccobject(cls.name):
            # the part lives at its own address: recorded, so it reads as null once the object dies
            self.w(f'    luaPushObjectPart(tolua_S,self,static_cast<{self.t.cpp(t.name)}*>(self),{_c_str(t.name)});')
        elif 'base2' in f.annots and self.t.is_ccobject(t.name):
            # the engine-object part of a class that is no engine object to Lua: recorded
            self.w(f'    luaPushObject(tolua_S,static_cast<{self.t.cpp(t.name)}*>(self),{_c_str(t.name)});')
        elif 'base2' in f.annots:
            # the part of what the engine owns: reads as null once the engine says the whole is gone
            self.w(f'    luaPushNativeUsertype(tolua_S,(void*)static_cast<{self.t.cpp(t.name)}*>(self),{_c_str(t.name)},(void*)self);')
        elif k == 'number':
            self.w(f'    tolua_pushnumber(tolua_S,(lua_Number)self->{f.name});')
        elif k == 'stdstring':
            self.w(f'    tolua_pushcppstring(tolua_S,self->{f.name});')
        elif k == 'value':
            self.w(f'    luaPushUsertype(tolua_S,(void*)&self->{f.name},{_c_str(t.name)});')
            self.w('    luaKeepOwnerAlive(tolua_S,-1,1);')
        else:
            raise BindError(f"{f.where}: field type '{t.text}' cannot be bound")
        self.w('    return 1;')
        self.w('}')
        self.w()
        if 'readonly' in f.annots or 'base2' in f.annots:
            return get, None
        set_ = f'tolua_set_{suffix}'
        self.w(f'/* set function: {f.name} of class {cls.name} */')
        self.w(f'static int {set_}(lua_State* tolua_S)')
        self.w('{')
        self.self_check_field(cls, f.name)
        self.w('    tolua_Error tolua_err;')
        assign_err = _c_str('#vinvalid type in variable assignment.')
        if k == 'number':
            test = self.enum_test(t.name, 2, 0, '&tolua_err') if self.t.is_enum(t.name) \
                else '!tolua_isnumber(tolua_S,2,0,&tolua_err)'
            self.w(f'    if ({test})')
            self.w(f'        tolua_error(tolua_S,{assign_err},&tolua_err);')
            self.w(f'    self->{f.name} = luaNumberTo<{t.name}>(tolua_tonumber(tolua_S,2,0));')
        elif k == 'stdstring':
            self.w('    if (!tolua_isstring(tolua_S,2,0,&tolua_err))')
            self.w(f'        tolua_error(tolua_S,{assign_err},&tolua_err);')
            self.w(f'    self->{f.name} = luaToStdString(tolua_S,2,nullptr);')
        else:
            cpp = self.t.cpp(t.name)
            self.w(f'    if (tolua_isvaluenil(tolua_S,2,&tolua_err) || {self.usertype_test(2, t.name, 0, "&tolua_err")})')
            self.w(f'        tolua_error(tolua_S,{assign_err},&tolua_err);')
            self.w(f'    self->{f.name} = *(({cpp}*)tolua_tousertype(tolua_S,2,0));')
        self.w('    return 0;')
        self.w('}')
        self.w()
        return get, set_

    def emit_text_array(self, f):
        """A char array field read and assigned as a string: at most its size less one
        characters are stored, always ended; nil stores the empty text."""
        cls = f.cls
        get = f'tolua_get_{cls.name}_{f.name}'
        set_ = f'tolua_set_{cls.name}_{f.name}'
        self.w(f'/* get function: {f.name} of class {cls.name} */')
        self.w(f'static int {get}(lua_State* tolua_S)')
        self.w('{')
        self.self_check_field(cls, f.name)
        self.w(f'    lua_pushlstring(tolua_S,self->{f.name},strnlen(self->{f.name},{f.array}));')
        self.w('    return 1;')
        self.w('}')
        self.w()
        self.w(f'/* set function: {f.name} of class {cls.name} */')
        self.w(f'static int {set_}(lua_State* tolua_S)')
        self.w('{')
        self.self_check_field(cls, f.name)
        self.w('    tolua_Error tolua_err;')
        self.w('    if (!tolua_isstring(tolua_S,2,0,&tolua_err))')
        self.w(f'        tolua_error(tolua_S,{_c_str("#vinvalid type in variable assignment.")},&tolua_err);')
        self.w('    const char* text = tolua_tostring(tolua_S,2,"");')
        self.w(f'    snprintf(self->{f.name},{f.array},"%s",text ? text : "");')
        self.w('    return 0;')
        self.w('}')
        self.w()
        return get, set_

    def emit_array(self, f):
        cls = f.cls
        t = f.ctype
        if not self.t.is_number(t.name):
            raise BindError(f'{f.where}: only number arrays can be bound')
        names = []
        for mode in ('get', 'set'):
            name = f'tolua_{mode}_Lantern_{cls.name}_{f.name}'
            names.append(name)
            self.w(f'/* {mode} function: {f.name} of class {cls.name} */')
            self.w(f'static int {name}(lua_State* tolua_S)')
            self.w('{')
            # the view's object as the host recorded it: a table a script made up holds none
            self.w(f'    {cls.name}* self = ({cls.name}*)luaArrayOwner(tolua_S,1,{_c_str(cls.type_name)});')
            self.w('    tolua_Error tolua_err;')
            self.w('    if (!tolua_isnumber(tolua_S,2,0,&tolua_err))')
            self.w(f'        tolua_error(tolua_S,{_c_str("#vinvalid type in array indexing.")},&tolua_err);')
            self.w('    int tolua_index = luaNumberTo<int>(tolua_tonumber(tolua_S,2,0));')
            self.w(f'    if (tolua_index < 0 || tolua_index >= {f.array})')
            self.w(f'        tolua_error(tolua_S,{_c_str("array indexing out of range.")},NULL);')
            self.w(f'    if (!self) tolua_error(tolua_S,{_c_str(chr(39).join(["invalid ", "self", " in accessing variable ", f.name, ""]))},NULL);')
            if mode == 'get':
                self.w(f'    tolua_pushnumber(tolua_S,(lua_Number)self->{f.name}[tolua_index]);')
                self.w('    return 1;')
            else:
                self.w(f'    self->{f.name}[tolua_index] = luaNumberTo<{t.name}>(tolua_tonumber(tolua_S,3,0));')
                self.w('    return 0;')
            self.w('}')
            self.w()
        return names

    # -- classes and module --------------------------------------------------------

    def check_class(self, cls):
        if cls.base:
            base = self.m.classes.get(cls.base)
            if base is None and cls.base in self.m.usertypes:
                return  # a base that is only a type name, without a class table
            if base is None:
                raise BindError(f'{cls.where}: Lua base {cls.base} of {cls.name} is not declared')
            if base.skipped:
                raise BindError(f'{cls.where}: Lua base {cls.base} of {cls.name} is skipped')

    def has_field_views(self, cls):
        """Whether a field of the class reads as a view into its value (rect.origin)."""
        return any(isinstance(m, Field) and not m.skipped and m.array is None and 'base2' not in m.annots
                   and self.t.kind(m.ctype, m.where) == 'value' for m in cls.members)

    def emit_collector(self, cls):
        name = f'tolua_collect_{cls.name}'
        cpp = self.t.cpp(cls.type_name)
        self.w(f'static int {name}(lua_State* tolua_S)')
        self.w('{')
        # only when Lua collects the value: a script's call of the class's .collector frees nothing
        self.w('    if (!luaCollecting(tolua_S))')
        self.w('        return 0;')
        self.w(f'    {cpp}* self = ({cpp}*)tolua_tousertype(tolua_S,1,0);')
        self.w('    if (self) luaLetGo(tolua_S,self,LuaLetGo::kOneOwnedReference);')
        self.w('    return 0;')
        self.w('}')
        self.w()
        return name

    def emit_class(self, cls):
        self.check_class(cls)
        if 'collect' not in cls.annots and any(isinstance(m, Function) and m.kind == 'ctor' and not m.skipped
                                               for m in cls.members):
            raise BindError(f'{cls.where}: {cls.name} has new_local, whose values Lua frees: give it @collect')
        if self.has_field_views(cls) and any(isinstance(m, Function) and m.kind == 'dtor' and not m.skipped
                                             for m in cls.members):
            raise BindError(f'{cls.where}: {cls.name} has fields read as views into its value: a delete would '
                            'free the value under them; bind no delete')
        if self.t.is_ccobject(cls.name):
            self.engine_classes.append(cls.name)
        collector = self.emit_collector(cls) if 'collect' in cls.annots else None
        base_class = self.m.classes.get(cls.base) if cls.base else None
        base = base_class.type_name if base_class else (cls.base or '')
        self.r(f'tolua_cclass(tolua_S,{_c_str(cls.name)},{_c_str(cls.type_name)},{_c_str(base)},{collector or "NULL"});')
        self.r(f'tolua_beginmodule(tolua_S,{_c_str(cls.name)});')
        forms = {}
        for item in cls.members:
            if item.skipped:
                what = item.lua_name if isinstance(item, Function) else item.name
                self.note(f'{cls.name}: {what} skipped ({_skip_reason(item.annots)})')
                self.r(f'    /* {what}: skipped ({_skip_reason(item.annots)}) */')
                continue
            if isinstance(item, Function):
                form = forms.get(item.lua_name, 0)
                forms[item.lua_name] = form + 1
                fname = self.emit_function(item, form)
                self.r(f'    tolua_function(tolua_S,{_c_str(item.lua_name)},{fname});')
                if item.kind == 'ctor':
                    local = self.emit_function(item, form, local=True)
                    self.r(f'    tolua_function(tolua_S,"new_local",{local});')
                    self.r(f'    tolua_function(tolua_S,".call",{local});')
            elif isinstance(item, Field):
                if item.array is not None and item.ctype.name != 'char':
                    get, set_ = self.emit_field(item)
                    self.r(f'    tolua_array(tolua_S,{_c_str(item.name)},{get},{set_});')
                else:
                    get, set_ = self.emit_field(item)
                    self.r(f'    tolua_variable(tolua_S,{_c_str(item.name)},{get},{set_ or "NULL"});')
            elif isinstance(item, Constant):
                self.r(f'    tolua_constant(tolua_S,{_c_str(item.name)},{self.constant_value(item, cls)});')
        self.r('tolua_endmodule(tolua_S);')

    def constant_value(self, c, cls=None):
        if c.value is None:
            return f'(lua_Number){(cls.name + "::") if cls else ""}{c.name}'
        return f'(lua_Number)({c.value})'

    def note(self, text):
        self.notes.append(text)

    def usertype_names(self):
        names = []
        for item in self.m.items:
            if isinstance(item, ClassDecl):
                names.append(item.type_name)
        names.extend(n for n in self.m.declared if n not in names)
        return names

    def enum_arrays(self):
        lines = []
        for name in sorted(self.used_enums):
            values = ', '.join(f'static_cast<int>({v})' for v in self.m.enums[name])
            lines += [f'const int {_enum_values(name)}[] = {{{values}}};']
        return lines + ([''] if lines else [])

    def engine_class_table(self):
        """What tolua.cast needs to tell engine objects apart, by type name."""
        if not self.engine_classes:
            return []
        lines = ['const LuaEngineClass kEngineClasses[] = {']
        for name in self.engine_classes:
            cpp = self.t.cpp(name)
            lines.append(f'    {{{_c_str(name)}, &luaObjectOf<{cpp}>, &luaStoredFor<{cpp}>}},')
        return lines + ['};', '']

    def type_name_array(self):
        lines = ['const char* const kUsertypeNames[] = {']
        lines += [f'    {_c_str(n)},' for n in self.type_names]
        return lines + ['};', '']

    def generate(self, sources):
        globals_forms = {}
        # Registered names first, each with its const form, as tolua_usertype makes both.
        for n in self.usertype_names():
            self.type_index(n)
            self.type_index('const ' + n)
        for item in self.m.items:
            if isinstance(item, ClassDecl):
                if item.skipped:
                    self.note(f'class {item.name} skipped ({item.skip_reason})')
                    self.r(f'/* class {item.name}: skipped ({item.skip_reason}) */')
                    continue
                self.emit_class(item)
            elif isinstance(item, Function):
                if item.skipped:
                    self.note(f'function {item.lua_name} skipped ({_skip_reason(item.annots)})')
                    self.r(f'/* function {item.lua_name}: skipped ({_skip_reason(item.annots)}) */')
                    continue
                form = globals_forms.get(item.lua_name, 0)
                globals_forms[item.lua_name] = form + 1
                fname = self.emit_function(item, form)
                self.r(f'tolua_function(tolua_S,{_c_str(item.lua_name)},{fname});')
            elif isinstance(item, Constant):
                if item.skipped:
                    continue
                self.r(f'tolua_constant(tolua_S,{_c_str(item.name)},{self.constant_value(item)});')
            else:
                raise BindError(f'{item.where}: fields belong in a class')

        head = [
            '// Generated by tools/bindgen/bindgen.py from the binding lists; do not edit.',
            '// Lists: ' + ', '.join(sources),
            '',
            f'#include "{self.entry_header}"',
            '',
            '#include <cstdio>',
            '#include <cstring>',
            '#include <string>',
            '',
            '#include "tolua++.h"',
            '#include "tolua_fix.h"',
            '#include "LuaBindingSupport.h"',
            '#include "LuaEngineClasses.h"',
            '#include "LuaToluaEntries.h"',
            '',
        ]
        head += self.m.includes
        head += ['', 'using namespace lantern;', 'using namespace lantern::lua_binding;'] + self.m.usings
        head += ['', 'namespace {', '']
        head += self.enum_arrays()
        reg = ['static void tolua_reg_types(lua_State* tolua_S)', '{']
        reg += [f'    tolua_usertype(tolua_S,{_c_str(n)});' for n in self.usertype_names()]
        reg += ['}', '']
        if self.engine_module:
            reg += self.type_name_array()
        reg += self.engine_class_table()
        reg += ['}  // namespace', '']
        reg += [f'int tolua_{self.module_name}_open(lua_State* tolua_S)', '{',
                '    tolua_open(tolua_S);', '    tolua_reg_types(tolua_S);',
                '    tolua_module(tolua_S,NULL,0);', '    tolua_beginmodule(tolua_S,NULL);']
        reg += ['    ' + line for line in self.reg]
        reg += ['    tolua_endmodule(tolua_S);']
        # Before the type sets are read from tolua's tables: no test takes such an object
        # as one of its Lua-only bases.
        reg += [f'    luaDropLuaOnlyBase(tolua_S,{_c_str(c)},{_c_str(b)});' for c, b in self.lua_only_bases()]
        if self.engine_module:
            reg += ['    luaIndexUsertypes(tolua_S,kUsertypeNames,sizeof(kUsertypeNames)/sizeof(kUsertypeNames[0]));']
        if self.engine_classes:
            reg += ['    luaRegisterEngineClasses(tolua_S,kEngineClasses,sizeof(kEngineClasses)/sizeof(kEngineClasses[0]));']
        # tolua's own entries, the new classes' among them, check their arguments
        reg += ['    luaGuardToluaEntries(tolua_S);']
        reg += ['    return 1;', '}', '']
        return '\n'.join(head + self.out + reg)


def generate(paths, include_dirs=(), headers=None, module_name='Lantern', entry_header='LuaLantern.h',
             type_paths=()):
    """The module's code and notes; headers, when given, receives the headers read."""
    module = parse_files(paths, include_dirs, type_paths)
    notes = []
    code = Emitter(module, notes, module_name, entry_header).generate([os.path.basename(p) for p in paths])
    if headers is not None:
        headers.extend(module.headers)
    return code, notes


def _depfile_text(output, inputs):
    def escape(path):
        return path.replace('\\', '\\\\').replace(' ', '\\ ').replace('#', '\\#').replace('$', '$$')
    return escape(output) + ': ' + ' \\\n  '.join(escape(i) for i in inputs) + '\n'


def main(argv=None):
    ap = argparse.ArgumentParser(description='Generate the engine Lua bindings.')
    ap.add_argument('--output', required=True)
    ap.add_argument('--include-dir', action='append', default=[],
                    help='a folder where the lists\' includes are found (for enumerations)')
    ap.add_argument('--depfile', help='where to write the headers read, in make syntax')
    ap.add_argument('--verbose', action='store_true', help='list every skipped class and member')
    ap.add_argument('--module', default='Lantern', help='the module name: tolua_<NAME>_open (may be empty)')
    ap.add_argument('--entry-header', default='LuaLantern.h', help='the header declaring the entry point')
    ap.add_argument('--types-from', action='append', default=[],
                    help='a list read for its classes and types only (the engine\'s, for a game module)')
    ap.add_argument('lists', nargs='+')
    args = ap.parse_args(argv)
    try:
        headers = []
        code, notes = generate(sorted(args.lists), args.include_dir, headers, args.module, args.entry_header,
                               sorted(args.types_from))
    except BindError as e:
        print(f'bindgen: error: {e}', file=sys.stderr)
        return 1
    tmp = args.output + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(code)
    os.replace(tmp, args.output)
    if args.depfile:
        with open(args.depfile, 'w', encoding='utf-8') as f:
            f.write(_depfile_text(args.output, headers))
    if args.verbose:
        for n in notes:
            print(f'bindgen: {n}')
    else:
        classes = sum(1 for n in notes if n.startswith('class '))
        print(f'bindgen: {os.path.basename(args.output)}: {classes} classes and '
              f'{len(notes) - classes} members or functions skipped (--verbose lists them)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
