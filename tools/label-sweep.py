#!/usr/bin/env python3
"""Boxed labels of real translated strings, drawn by two clients side by side.

Takes translated strings from the machine's installed message catalogs
(/usr/share/locale/LL/LC_MESSAGES/*.mo) in 18 languages and has a client make each one a
CCLabelTTF in several fonts: unboxed, in boxes 90 to 400 pixels wide, and in each box again with
a height of the lines it took there. Each label's content size and texture rectangle (the part of
the box its text reaches) is printed; two runs are compared and the sizes that moved are counted
and classed by what in the text may move them.

    python3 tools/label-sweep.py cases CASES.txt              the strings, from the catalogs
    python3 tools/label-sweep.py run CLIENT CASES.txt OUT.tsv  one client's labels of them
    python3 tools/label-sweep.py compare BEFORE.tsv AFTER.tsv

The client runs headless in the tests' environment (fonts from tests/support/fonts.conf, C.UTF-8,
a home of its own), so the answers depend on the project and the strings alone. The strings
chosen depend only on the catalogs installed, which packages installed meanwhile change: both
clients draw the same cases file.
"""

import gettext
import glob
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

LANGUAGES = ["zh_CN", "zh_TW", "ko", "ja", "he", "ar", "th", "hi", "ru", "de", "vi", "km",
             "fr", "es", "fa", "el", "uk", "pt_BR"]
PER_LANGUAGE = 290
# Strings of the kinds the line breaking treats apart, taken beyond the sample.
FOCUSED_PER_LANGUAGE = 60
SCRIPT_FONTS = {"zh_CN": "WenQuanYi Micro Hei", "zh_TW": "WenQuanYi Micro Hei", "ja": "WenQuanYi Micro Hei",
                "ko": "WenQuanYi Micro Hei", "th": "Noto Sans Thai", "km": "Noto Sans Khmer",
                "hi": "Lohit Devanagari"}
WIDTHS = [90, 130, 180, 250, 400]
SIZE = 20
LABELS_PER_FRAME = 40
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

INFO_PLIST = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
\t<key>CFBundleVersion</key>
\t<string>1.0</string>
\t<key>GameSet</key>
\t<dict>
\t\t<key>gameCode</key>
\t\t<string>sweep</string>
\t\t<key>site</key>
\t\t<string>1</string>
\t\t<key>channel</key>
\t\t<string>dev</string>
\t\t<key>appVersion</key>
\t\t<string>1.0</string>
\t</dict>
</dict>
</plist>
"""

# Reads cases.txt (id, font, size, text with \\ \t \n escaped), makes each label unboxed, then in
# each box width with no height and with the height it took, LABELS_PER_FRAME labels a frame.
START_LUA = r"""
local function W(...) io.write(table.concat({...}, "\t"), "\n") end
local widths = {%(widths)s}
local cases = {}
for line in io.lines("cases.txt") do
  local id, font, size, text = line:match("^([^\t]*)\t([^\t]*)\t([^\t]*)\t(.*)$")
  text = text:gsub("\\(.)", function(c) return c == "n" and "\n" or c == "t" and "\t" or c end)
  cases[#cases + 1] = {id, font, tonumber(size), text}
end
local jobs = {}
for _, c in ipairs(cases) do
  jobs[#jobs + 1] = {c, 0, false}
  for _, w in ipairs(widths) do jobs[#jobs + 1] = {c, w, false}; jobs[#jobs + 1] = {c, w, true} end
end
local function label(c, w, h, align)
  local l = CCLabelTTF:create(c[4], c[2], c[3], CCSizeMake(w, h), align)
  if not l then return nil end
  local s, r = l:getContentSize(), l:getTextureRect()
  return math.floor(s.width + 0.5), math.floor(s.height + 0.5), math.floor(r.origin.x + 0.5),
         math.floor(r.origin.y + 0.5), math.floor(r.size.width + 0.5), math.floor(r.size.height + 0.5)
end
local kept = {}
local function one(job, n)
  local c, w, lined = job[1], job[2], job[3]
  local align = ({kCCTextAlignmentLeft, kCCTextAlignmentCenter, kCCTextAlignmentRight})[n %% 3 + 1]
  local key = c[1] .. ":" .. w
  local h = 0
  if lined then
    h = kept[key]
    if not h then return end
  end
  local sw, sh, rx, ry, rw, rh = label(c, w, h, align)
  if not sw then W("VALUE", c[1], c[2], w, lined and "lines" or "free", "refused"); return end
  if not lined then kept[key] = sh end
  W("VALUE", c[1], c[2], w, lined and "lines" or "free", sw, sh, rx, ry, rw, rh)
end
CCDirector:sharedDirector():runWithScene(CCScene:create())
local next = 1
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
  local last = math.min(#jobs, next + %(per_frame)d - 1)
  for n = next, last do one(jobs[n], n) end
  next = last + 1
  if next > #jobs and not done then done = true; W("VALUE", "done", #jobs); io.flush() end
end, 0, false)
"""


def catalog_strings(language):
    """The translations of the language's catalogs, each once, without their plural forms' others."""
    found = set()
    for path in sorted(glob.glob("/usr/share/locale/%s/LC_MESSAGES/*.mo" % language)):
        try:
            with open(path, "rb") as f:
                catalog = gettext.GNUTranslations(f)
        except Exception:
            continue
        for key, value in catalog._catalog.items():
            if not isinstance(value, str) or not value.strip():
                continue
            original = key[0] if isinstance(key, tuple) else key
            if not original:
                continue  # the catalog's header
            text = value.rstrip("\n")
            if len(text) < 2 or len(text) > 200 or "\t" in text or any(ord(c) < 0x20 and c != "\n" for c in text):
                continue
            found.add(text)
    return found


def focused(text):
    """Whether the text holds what the line breaking treats apart: a leading invisible character, a
    Chinese or Korean character after a space, curly double quotes beside ideographs, leading spaces."""
    if text[0] in "\u200b\u00ad\u2028\u2009\u200a\t" or text.startswith("  "):
        return True
    if ("\u201c" in text or "\u201d" in text) and any(0x4E00 <= ord(c) <= 0x9FFF for c in text):
        return True
    return any(a == " " and (0xAC00 <= ord(b) <= 0xD7AF or 0x4E00 <= ord(b) <= 0x9FFF) for a, b in zip(text, text[1:]))


def stable_order(text):
    return hashlib.sha1(text.encode("utf-8")).hexdigest()


def choose_cases():
    cases = []
    for language in LANGUAGES:
        strings = sorted(catalog_strings(language), key=stable_order)
        if not strings:
            continue
        chosen = strings[:PER_LANGUAGE]
        chosen += [s for s in strings[PER_LANGUAGE:] if focused(s)][:FOCUSED_PER_LANGUAGE]
        fonts = ["DejaVu Sans", "DejaVu Serif"] + ([SCRIPT_FONTS[language]] if language in SCRIPT_FONTS else [])
        for n, text in enumerate(chosen):
            for font in fonts:
                cases.append(("%s/%d" % (language, n), font, SIZE, text))
    return cases


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def write_cases(path):
    cases = choose_cases()
    with open(path, "w", encoding="utf-8") as f:
        for case in cases:
            f.write("%s\t%s\t%d\t%s\n" % (case[0], case[1], case[2], escaped(case[3])))
    print("%d cases of %d strings written to %s" % (len(cases), len({c[0] for c in cases}), path))


def unescaped(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "t": "\t"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_cases(path):
    cases = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t", 3)
            cases.append((fields[0], fields[1], int(fields[2]), unescaped(fields[3])))
    return cases


def run(client, cases_path, out):
    cases = read_cases(cases_path)
    jobs = len(cases) * (1 + 2 * len(WIDTHS))
    work = tempfile.mkdtemp(prefix="label-sweep-")
    try:
        bundle = os.path.join(work, "bundle")
        os.makedirs(os.path.join(bundle, "res", "scripts"))
        with open(os.path.join(bundle, "Info.plist"), "w") as f:
            f.write(INFO_PLIST)
        with open(os.path.join(bundle, "res", "scripts", "start.lua"), "w") as f:
            f.write(START_LUA % {"widths": ", ".join(map(str, WIDTHS)), "per_frame": LABELS_PER_FRAME})
        with open(os.path.join(bundle, "cases.txt"), "w", encoding="utf-8") as f:
            for case in cases:
                f.write("%s\t%s\t%d\t%s\n" % (case[0], case[1], case[2], escaped(case[3])))
        home = os.path.join(work, "home")
        os.makedirs(os.path.join(work, "docs"))
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_CONFIG_HOME": home + "/.config",
               "XDG_DATA_HOME": home + "/.local/share", "XDG_CACHE_HOME": home + "/.cache",
               "FONTCONFIG_FILE": os.path.join(TOP, "tests", "support", "fonts.conf"),
               "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TZ": "UTC", "ALSOFT_DRIVERS": "null",
               "LIBGL_ALWAYS_SOFTWARE": "1"}
        frames = jobs // LABELS_PER_FRAME + 20
        with open(out + ".log", "w", encoding="utf-8", errors="replace") as log:
            subprocess.run([os.path.abspath(client), "--bundle", bundle, "--documents", os.path.join(work, "docs") + "/",
                            "--headless", "--frames", str(frames), "--fixed-dt", "0.0333"],
                           cwd=bundle, env=env, stdout=log, stderr=subprocess.STDOUT, check=False)
        values = []
        with open(out + ".log", encoding="utf-8", errors="replace") as log:
            for line in log:
                if line.startswith("VALUE\t"):
                    values.append(line.rstrip("\n").split("\t")[1:])
        if not values or values[-1][0] != "done":
            sys.exit("the client did not finish its labels: see %s.log" % out)
        texts = {case[0]: case[3] for case in cases}
        with open(out, "w", encoding="utf-8") as f:
            for v in values[:-1]:
                f.write("\t".join(v) + "\t" + escaped(texts.get(v[0], "")) + "\n")
        print("%d labels of %d strings (%d with their fonts) written to %s" % (len(values) - 1, len(texts), len(cases), out))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def read(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            rows[tuple(fields[:4])] = (fields[4:-1], unescaped(fields[-1]))
    return rows


def han(c):
    return 0x4E00 <= ord(c) <= 0x9FFF or 0x3400 <= ord(c) <= 0x4DBF or 0xF900 <= ord(c) <= 0xFAFF


def kana_or_hangul(c):
    return 0x3040 <= ord(c) <= 0x30FF or 0xAC00 <= ord(c) <= 0xD7AF or 0x1100 <= ord(c) <= 0x11FF


def wide(c):
    return han(c) or kana_or_hangul(c) or 0x3000 <= ord(c) <= 0x303F or 0xFF00 <= ord(c) <= 0xFFEF


def classes_of(text):
    """What in the text the mends mean to move."""
    found = []
    paragraphs = text.split("\n")
    if any(p and p[0] in "\u200b\u00ad\u2028\u2029\u2009\u200a\t\u200c\u200d\u2060\ufeff" for p in paragraphs):
        found.append("invisible first")
    if any(any(han(c) for c in p) and not any(kana_or_hangul(c) for c in p) and ("\u201c" in p or "\u201d" in p)
           for p in paragraphs):
        found.append("chinese quotes")
    if any(a == " " and wide(b) for a, b in zip(text, text[1:])):
        found.append("space before wide")
    if " \u200b" in text:
        found.append("space, zero-width space")
    if any(p.startswith(" ") or p.endswith(" ") for p in paragraphs):
        found.append("leading or trailing spaces")
    return found


def compare(before_path, after_path):
    before, after = read(before_path), read(after_path)
    keys = sorted(set(before) & set(after))
    moved = {}
    wider_before = wider_after = 0
    unboxed_moved = 0
    for key in keys:
        (b, text), (a, text_after) = before[key], after[key]
        if text != text_after:
            sys.exit("the runs drew other strings for %s: give both the same cases file" % (key,))
        width = int(key[2])
        if width and b[0] != "refused" and int(b[0]) > width:
            wider_before += 1
        if width and a[0] != "refused" and int(a[0]) > width:
            wider_after += 1
        if text and b[0] != a[0] and not width:
            unboxed_moved += 1
        if b == a:
            continue
        if "refused" in (b[0], a[0]):
            kind = "refused before" if b[0] == "refused" else "refused after"
        elif b[1] != a[1]:
            kind = "lines (height)"
        elif b[0] != a[0]:
            kind = "width to its box" if width and int(b[0]) > width and int(a[0]) == width else "width"
        else:
            kind = "text rectangle only"
        what = classes_of(text) or ["other"]
        moved.setdefault((what[0], kind), []).append((key, b, a, text))
    print("%d labels compared (%d only before, %d only after)" % (len(keys), len(set(before) - set(after)),
                                                                  len(set(after) - set(before))))
    print("boxed labels wider than their box: %d before, %d after; unboxed labels whose width moved: %d"
          % (wider_before, wider_after, unboxed_moved))
    total = sum(len(v) for v in moved.values())
    print("%d labels moved (their size, or the part of the box their text reaches), by what in the text"
          " may move them:" % total)
    for (c, kind), entries in sorted(moved.items()):
        print("  %-28s %-22s %6d" % (c, kind, len(entries)))
    for (c, kind), entries in sorted(moved.items()):
        print("\n== %s, %s: first %d of %d" % (c, kind, min(6, len(entries)), len(entries)))
        for key, b, a, text in entries[:6]:
            print("  %s %s box %s %s: %s -> %s  %r" % (key[0], key[1], key[2], key[3], " ".join(b), " ".join(a), text[:60]))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "cases":
        write_cases(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "run":
        run(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
