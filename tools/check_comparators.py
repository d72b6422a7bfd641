#!/usr/bin/env python3
"""Finds orderings that subtract: `return a.Id() - b.Id();` overflows once the two are far apart,
and then sorts wrongly. Compare instead: `a < b ? -1 : a > b ? 1 : 0`, or `(a > b) - (a < b)`.

It looks at every callable of the C++ and Python sources under the folders given (by default src,
server, tools, tests and bench of the checkout): functions, lambdas (templated ones too) and
function objects' `operator()`. Reported are:
- in a function whose name says it compares (Compare, Comparison, Comparer, Cmp), any `return`
  of a difference;
- in a lambda or an `operator()` of two parameters, a `return` of a difference of one expression
  of the first and the same expression of the second, or of such a difference compared with 0;
- in any other callable of two parameters of one type, such a difference compared with 0. (A bare
  difference there, such as a swipe's angle, is a difference, not an order.)
The parameters may be values, references or pointers, of any type, templated ones included.
The difference of two comparisons, `(a > b) - (a < b)`, can't overflow and passes.

Prints file:line of each and exits 1 when there is any."""

import re
import sys
from pathlib import Path

CPP_SUFFIXES = {".h", ".cpp", ".cc", ".hpp"}
COMPARING_NAME = re.compile(r"[Cc]ompar|Cmp")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof",
            "static_assert", "requires", "co_await", "co_return", "co_yield", "noexcept", "defined"}
RELATIONAL = re.compile(r"<=|>=|==|!=|(?<![-<])<(?![<=])|(?<![->])>(?![>=])")


def blank_cpp(text):
    """Comments, strings and characters become spaces, so that lines and offsets stay."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + (m.group(1) if m else "") + '"', i)
            j = n if end < 0 else end + len(m.group(1) if m else "") + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            # A digit separator such as 1'000 is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(c)
                i += 1
                continue
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else " " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def blank_python(text):
    out = []
    for line in text.split("\n"):
        line = re.sub(r"#.*", "", line)
        line = re.sub(r"'[^']*'|\"[^\"]*\"", lambda m: m.group(0)[0] + " " * (len(m.group(0)) - 2)
                      + m.group(0)[0], line)
        out.append(line)
    return "\n".join(out)


def matching(text, start, opening, closing):
    """The index just past the bracket that closes the one at `start`."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == opening:
            depth += 1
        elif text[i] == closing:
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def split_top(expression, separators, angles=False):
    """The pieces of `expression` between the separators found outside brackets (and, with
    `angles`, outside template arguments)."""
    opening, closing = ("([{<", ")]}>") if angles else ("([{", ")]}")
    pieces, depth, last, i = [], 0, 0, 0
    while i < len(expression):
        c = expression[i]
        if c in opening:
            depth += 1
        elif c in closing and not expression.startswith("->", i - 1):
            depth -= 1
        elif depth == 0:
            for separator in separators:
                if expression.startswith(separator, i):
                    pieces.append((expression[last:i], separator))
                    last = i + len(separator)
                    i = last - 1
                    break
        i += 1
    pieces.append((expression[last:], None))
    return pieces


# `->`, `<<` and `>>` are no relations: they are masked while an expression is split at those.
NOT_RELATIONS = {"->": "\x01\x01", "<<": "\x02\x02", ">>": "\x03\x03"}


def split_relational(expression):
    """The pieces of `expression` between relational operators outside brackets."""
    for operator, mask in NOT_RELATIONS.items():
        expression = expression.replace(operator, mask)
    pieces = [piece for piece, _ in split_top(expression, ["<=", ">=", "<", ">"])]
    for operator, mask in NOT_RELATIONS.items():
        pieces = [piece.replace(mask, operator) for piece in pieces]
    return pieces


def split_parameters(parameters):
    """The parameters of a list, split at the commas outside brackets and template arguments."""
    return [piece for piece, _ in split_top(parameters, [","], angles=True) if piece.strip()]


def strip_parens(expression):
    expression = expression.strip()
    while expression.startswith("(") and matching(expression, 0, "(", ")") == len(expression):
        expression = expression[1:-1].strip()
    return expression


def difference(expression):
    """The two operands when `expression` is one binary subtraction, outside any bracket."""
    expression = strip_parens(expression)
    depth = 0
    for i, c in enumerate(expression):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "-" and depth == 0:
            if expression[i + 1:i + 2] in ("-", ">", "=") or expression[i - 1:i] in ("-",):
                continue
            before = expression[:i].rstrip()
            if not before or not (before[-1].isalnum() or before[-1] in "_)]"):
                continue  # a sign
            if re.search(r"\b(return|case)$", before):
                continue
            return before, expression[i + 1:]
    return None


def is_comparison(operand):
    return bool(RELATIONAL.search(strip_parens(operand)))


def same_shape(first, second, a, b):
    """`first` of parameter `a` is `second` of parameter `b`."""
    if not a or not b or a == b:
        return False
    shape = lambda text, name: re.sub(r"\b%s\b" % re.escape(name), "@", re.sub(r"\s+", "", text))
    one, other = shape(first, a), shape(second, b)
    return "@" in one and one == other


def ordering_by_subtraction(expression, names, comparing, against_zero_only=False):
    expression = strip_parens(expression)
    # `a.x - b.x < 0` orders as badly as the bare difference.
    pieces = split_relational(expression)
    if len(pieces) == 2 and pieces[1].strip() == "0":
        expression = strip_parens(pieces[0])
    elif against_zero_only:
        return False
    # A chosen one of two: `x ? a - b : c - d`.
    for branch, _ in split_top(expression, ["?", ":"]):
        operands = difference(branch)
        if not operands or (is_comparison(operands[0]) and is_comparison(operands[1])):
            continue
        if comparing:
            return True
        if len(names) == 2 and (same_shape(*operands, *names) or same_shape(*operands, *names[::-1])):
            return True
    return False


def parameters_of(parameters):
    """(name, type) of each parameter; the type is what stands before the name."""
    found = []
    for parameter in split_parameters(parameters):
        parameter = parameter.split("=")[0].strip()
        match = re.search(r"(\w+)\s*(\[[^\]]*\])?$", parameter)
        if match and not re.fullmatch(r"\s*(const\s+)?(auto|int|void)\s*", parameter):
            found.append((match.group(1), re.sub(r"\s+", "", parameter[:match.start()])))
    return found


def parameter_names(parameters):
    return [name for name, _ in parameters_of(parameters)]


def check_cpp(path, text):
    text = blank_cpp(text)
    found = []
    # A function's name, a lambda's captures (and its template parameters), or `operator()`.
    head = re.compile(r"(?:\boperator\s*\(\s*\)|\b(\w+)|\](?:\s*<[^<>{};]*(?:<[^<>{};]*>[^<>{};]*)*>)?)\s*\(")
    for match in head.finditer(text):
        name = match.group(1)
        if name in KEYWORDS or name == "operator":
            continue
        open_paren = match.end() - 1
        close_paren = matching(text, open_paren, "(", ")")
        after = re.match(r"\s*(?:const\s*)?(?:mutable\s*)?(?:noexcept\s*)?(?:override\s*|final\s*)*"
                         r"(?:->\s*[\w:<>,\s*&]+?\s*)?\{", text[close_paren:])
        if not after:
            continue
        body_start = close_paren + after.end() - 1
        body = text[body_start:matching(text, body_start, "{", "}")]
        parameters = parameters_of(text[open_paren + 1:close_paren - 1])
        names = [each for each, _ in parameters]
        comparing = bool(name and COMPARING_NAME.search(name))
        # A named function orders by a difference only when it holds the difference against 0.
        named_pair = bool(name) and len(parameters) == 2 and parameters[0][1] == parameters[1][1]
        if not comparing and not named_pair and (name or len(names) != 2):
            continue
        for returned in re.finditer(r"\breturn\b([^;]*);", body):
            if ordering_by_subtraction(returned.group(1), names, comparing,
                                       against_zero_only=named_pair and not comparing):
                line = text.count("\n", 0, body_start + returned.start()) + 1
                found.append(f"{path}:{line}: an ordering by subtraction")
    return found


def check_python(path, text):
    text = blank_python(text)
    found = []
    for match in re.finditer(r"\blambda\s+(\w+)\s*,\s*(\w+)\s*:\s*([^\n,)]*)", text):
        if ordering_by_subtraction(match.group(3), [match.group(1), match.group(2)], False):
            found.append(f"{path}:{text.count(chr(10), 0, match.start()) + 1}: an ordering by subtraction")
    for match in re.finditer(r"\bdef\s+(\w+)\s*\(([^)]*)\)[^:]*:", text):
        names = parameter_names(match.group(2).replace("self,", ""))
        comparing = bool(COMPARING_NAME.search(match.group(1)))
        if not comparing:
            continue
        body = re.match(r"((?:\n[ \t]+[^\n]*|\n\s*)*)", text[match.end():]).group(1)
        for returned in re.finditer(r"\breturn\b([^\n]*)", body):
            if ordering_by_subtraction(returned.group(1), names, comparing):
                line = text.count("\n", 0, match.end() + returned.start()) + 1
                found.append(f"{path}:{line}: an ordering by subtraction")
    return found


def main():
    root = Path(__file__).resolve().parent.parent
    folders = [Path(arg) for arg in sys.argv[1:]] or [root / f for f in
                                                        ("src", "server", "tools", "tests", "bench")]
    found = []
    for folder in folders:
        for path in sorted(p for p in folder.rglob("*") if p.is_file()):
            shown = path.relative_to(folder.parent) if folder.parent in path.parents else path
            text = path.read_text(errors="replace")
            if path.suffix in CPP_SUFFIXES:
                found += check_cpp(shown, text)
            elif path.suffix == ".py":
                found += check_python(shown, text)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
