#!/usr/bin/env python3
"""Writes the demo's resource patch: tools/account-server/demo/patches/demo-2.zip, the archive
the demo account server (tools/account-server/demo/config.json) offers to a client whose
resources are older than version 2. It brings res/scripts/texts.lua, the demo's words in
Chinese with a banner line under the tap count, and res/version "2".

The archive is the same byte for byte on every run: stored entries (no compressor whose
output could change between zlib releases), fixed times and attributes, fixed order.

    python3 tools/make-demo-patch.py [--out tools/account-server/demo/patches/demo-2.zip]
        [--files N]

--files N adds N small files under res/filler/ (the road of a large patch, to measure).
"""

import argparse
import os
import zipfile

ENTRY_TIME = (2026, 12, 1, 12, 0, 0)
FILE_MODE = 0o100644
UNIX = 3

TEXTS = '''-- The demo's words as resource patch 2 brings them.
return {
    tapCount = "点了 %d 下",
    tapMe = "点我",
    banner = "资源补丁 2 已更新",
}
'''

ENTRIES = [
    ('res/scripts/texts.lua', TEXTS.encode('utf-8')),
    # Last, as the update applies it: the version names what is in place.
    ('res/version', b'2'),
]


def filler_entries(count):
    # 100 files a folder, each a line naming itself.
    return [('res/filler/%03d/f%05d.txt' % (i // 100, i), b'filler %d\n' % i) for i in range(count)]


def write_patch(path, files=0):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    entries = ENTRIES[:-1] + filler_entries(files) + ENTRIES[-1:]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_STORED) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, ENTRY_TIME)
            info.create_system = UNIX
            info.external_attr = FILE_MODE << 16
            info.compress_type = zipfile.ZIP_STORED
            archive.writestr(info, data)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(root, 'tools', 'account-server', 'demo', 'patches',
                                                      'demo-2.zip'))
    parser.add_argument('--files', type=int, default=0)
    args = parser.parse_args()
    write_patch(args.out, args.files)


if __name__ == '__main__':
    main()
