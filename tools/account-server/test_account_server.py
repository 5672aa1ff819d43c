"""Tests of the local account server, run against a real process on 127.0.0.1."""
import json
import os
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "account_server.py")

COMMON = {
    "gameCode": "g", "site": "s", "channel": "c", "appVersion": "1.0", "gameVersion": "3",
    "mode": "release", "uniqueKey": "device-1", "platform": "ios", "model": "iPhone Simulator",
    "systemVersion": "6.1", "networkType": "WIFI", "appKey": "", "sdkVersion": "1.0",
    "accessToken": "", "area": "0",
}


def client_body(params):
    """The body as the platform client builds it: each value escaped, then form-encoded."""
    return urllib.parse.urlencode(
        {k: urllib.parse.quote(v, safe="-_.~") for k, v in params.items()}, quote_via=urllib.parse.quote,
        safe="").encode("ascii")


class Server:
    def __init__(self, folder, *arguments):
        self.folder = folder
        self.journal = os.path.join(folder, "journal.jsonl")
        self.process = subprocess.Popen(
            [sys.executable, "-B", SERVER, "--port", "0", "--journal", self.journal, *arguments],
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().strip()
        prefix = "listening on 127.0.0.1:"
        if not line.startswith(prefix):
            self.stop()
            raise AssertionError("unexpected first line: %r" % line)
        self.port = int(line[len(prefix):])

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def post(self, path, params, raw=False):
        request = urllib.request.Request(self.url(path), data=client_body(params), method="POST")
        with urllib.request.urlopen(request, timeout=30) as answer:
            body = answer.read().decode("ascii")
        text = urllib.parse.unquote_plus(body, errors="strict")
        return text if raw else json.loads(text)

    def call(self, path, **own):
        return self.post(path, dict(COMMON, **own))

    def get(self, url, headers=None):
        request = urllib.request.Request(url, headers=headers or {})
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.status, answer.headers, answer.read()

    def journal_lines(self):
        with open(self.journal, encoding="utf-8") as journal:
            return [json.loads(line) for line in journal]

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.process.stdout.close()


class AccountServerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="account-server-")
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.stop()
        shutil.rmtree(self.folder)

    def start(self, *arguments):
        server = Server(self.folder, *arguments)
        self.servers.append(server)
        return server

    def write_config(self, config):
        path = os.path.join(self.folder, "config.json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump(config, out)
        return path

    def test_missing_common_parameters_are_refused(self):
        server = self.start()
        for key in COMMON:
            params = dict(COMMON)
            del params[key]
            reply = server.post("/user/active", params)
            self.assertNotEqual(reply["returnStatus"], 0, key)
            self.assertEqual(reply["errorMessage"], "missing parameter " + key)
            self.assertEqual(reply["errorCode"], 1001)

    def test_values_are_decoded_twice(self):
        server = self.start()
        name = "a b+c~é&=%"
        reply = server.call("/user/create", authValue=name, passwd="pw")
        self.assertEqual(reply["returnStatus"], 0)
        self.assertEqual(reply["authValue"], name)
        self.assertEqual(server.journal_lines()[-1]["params"]["authValue"], name)

    def test_login_rotates_the_token(self):
        server = self.start()
        created = server.call("/user/create", authValue="p", passwd="secret")
        logged = server.call("/user/login", authValue="p", passwd="secret")
        self.assertNotEqual(created["accessToken"], logged["accessToken"])
        by_token = server.call("/user/tokenLogin", accessToken=logged["accessToken"], authValueType="0")
        self.assertEqual(by_token["userId"], created["userId"])
        stale = server.call("/user/tokenLogin", accessToken=logged["accessToken"], authValueType="0")
        self.assertEqual(stale["errorMessage"], "token invalid")
        wrong = server.call("/user/login", authValue="p", passwd="nope")
        self.assertEqual(wrong["errorMessage"], "wrong account or password")

    def test_state_keeps_hashes_only_and_survives_a_restart(self):
        state = os.path.join(self.folder, "state.json")
        server = self.start("--state", state)
        token = server.call("/user/create", authValue="p", passwd="very-secret-pw")["accessToken"]
        server.call("/user/active")
        server.stop()
        self.servers.remove(server)
        self.assertEqual(stat.S_IMODE(os.stat(state).st_mode), 0o600)
        with open(state, encoding="utf-8") as stored:
            text = stored.read()
        self.assertNotIn("very-secret-pw", text)
        self.assertIn("device-1", json.loads(text)["activated"])
        again = self.start("--state", state)
        self.assertEqual(again.call("/user/tokenLogin", accessToken=token, authValueType="0")["returnStatus"], 0)
        self.assertEqual(again.call("/user/login", authValue="p", passwd="very-secret-pw")["returnStatus"], 0)

    def test_journal_masks_the_password(self):
        server = self.start()
        server.call("/user/create", authValue="p", passwd="hidden-pw")
        with open(server.journal, encoding="utf-8") as journal:
            text = journal.read()
        self.assertNotIn("hidden-pw", text)
        self.assertEqual(server.journal_lines()[-1]["params"]["passwd"], "***")

    def test_channel_logins_name_the_account_by_token(self):
        server = self.start()
        first = server.call("/user/autoLogin", authValue="", authValueType="28", accessToken="store-1", appId="")
        again = server.call("/user/autoLogin", authValue="", authValueType="28", accessToken="store-1", appId="")
        other = server.call("/user/autoLogin", authValue="", authValueType="28", accessToken="store-2", appId="")
        self.assertEqual(first["userId"], again["userId"])
        self.assertNotEqual(first["userId"], other["userId"])
        self.assertEqual(first["authValueType"], 28)
        refused = server.call("/user/autoLogin", authValue="", authValueType="28", accessToken="", appId="")
        self.assertEqual(refused["errorMessage"], "token invalid")

    def test_roles_per_account_and_area_and_names_taken_once(self):
        server = self.start()
        token = server.call("/user/create", authValue="p", passwd="x")["accessToken"]
        first = server.call("/game/get_role", accessToken=token, area="1")
        same = server.call("/game/get_role", accessToken=token, area="1")
        other = server.call("/game/get_role", accessToken=token, area="2")
        self.assertEqual(first["roleId"], same["roleId"])
        self.assertNotEqual(first["roleId"], other["roleId"])
        ok = server.call("/game/check_role_name", accessToken=token, roleId=first["roleId"], roleName="名字")
        self.assertEqual(ok["returnStatus"], 0)
        taken = server.call("/game/check_role_name", accessToken=token, roleId=other["roleId"], roleName="名字")
        self.assertEqual(taken["errorMessage"], "role name taken")
        self.assertEqual(server.call("/game/get_role", accessToken=token, area="1")["roleName"], "名字")
        self.assertEqual(server.call("/game/share", accessToken=token, roleId=first["roleId"])["returnStatus"], 0)

    def test_config_seeds_accounts_areas_and_patches_newer_than_the_client(self):
        patches = os.path.join(self.folder, "patches")
        os.mkdir(patches)
        for name in ("p4.zip", "p5.zip"):
            with open(os.path.join(patches, name), "wb") as out:
                out.write(name.encode() * 10)
        config = self.write_config({
            "accounts": [{"authValue": "seeded", "passwd": "pw"}],
            "gameAreaPropses": [{"areaId": 1, "name": "一区"}],
            # Relative: under the config's folder, whatever the server's working folder.
            "update": {"folder": "patches", "tips": ["tip"],
                       "patches": [{"version": 5, "file": "p5.zip"}, {"version": 3, "file": "p3.zip"},
                                   {"version": 4, "file": "p4.zip"}]},
        })
        server = self.start("--config", config)
        reply = server.call("/user/login", authValue="seeded", passwd="pw")
        self.assertEqual(json.loads(reply["gameAreaPropses"]), [{"areaId": 1, "name": "一区"}])
        info = json.loads(reply["gameVersionInfos"])
        self.assertEqual([c["updateFileName"] for c in info["resourceUpdateConfigs"]], ["p4.zip", "p5.zip"])
        self.assertEqual(info["updateTips"]["contents"], ["tip"])
        url = info["resourceUpdateConfigs"][0]["updatePackageUrl"]
        self.assertEqual(url, server.url("/patches/p4.zip"))
        status, _, body = server.get(url)
        self.assertEqual((status, body), (200, b"p4.zip" * 10))
        status, headers, body = server.get(url, {"Range": "bytes=6-"})
        self.assertEqual((status, body), (206, b"p4.zip" * 9))
        self.assertEqual(headers["Content-Range"], "bytes 6-59/60")
        for name in ("..%2Fconfig.json", "missing.zip"):
            with self.assertRaises(urllib.error.HTTPError):
                server.get(server.url("/patches/" + name))

    def test_patch_faults_break_whole_requests_and_ranges_resume(self):
        patches = os.path.join(self.folder, "patches")
        os.mkdir(patches)
        data = bytes(range(256)) * 4
        for name in ("gone.zip", "stall.zip", "close.zip", "fine.zip"):
            with open(os.path.join(patches, name), "wb") as out:
                out.write(data)
        config = self.write_config({"update": {"folder": patches, "patches": []}})
        server = self.start("--config", config, "--patch-missing", "gone.zip", "--patch-stall", "stall.zip:100",
                            "--patch-close", "close.zip:300")
        with self.assertRaises(urllib.error.HTTPError) as missing:
            server.get(server.url("/patches/gone.zip"))
        self.assertEqual(missing.exception.code, 404)
        self.assertEqual(server.get(server.url("/patches/fine.zip"))[2], data)
        for name, count in (("stall.zip", 100), ("close.zip", 300)):
            with socket.create_connection(("127.0.0.1", server.port), timeout=5) as connection:
                connection.sendall(("GET /patches/%s HTTP/1.1\r\nHost: x\r\n\r\n" % name).encode())
                connection.settimeout(1.0 if name == "stall.zip" else 5.0)
                received = b""
                try:
                    while True:
                        chunk = connection.recv(4096)
                        if not chunk:
                            break
                        received += chunk
                except socket.timeout:
                    pass
            head, _, body = received.partition(b"\r\n\r\n")
            self.assertIn(b"Content-Length: %d" % len(data), head, name)
            self.assertEqual(body, data[:count], name)
            status, headers, body = server.get(server.url("/patches/" + name), {"Range": "bytes=%d-" % count})
            self.assertEqual((status, body), (206, data[count:]), name)
        status, _, body = server.get(server.url("/patches/gone.zip"), {"Range": "bytes=0-"})
        self.assertEqual((status, body), (206, data))
        status, _, body = server.get(server.url("/moved/fine.zip"))
        self.assertEqual((status, body), (200, data))
        ranges = [(line["path"], line["range"]) for line in server.journal_lines() if "range" in line]
        self.assertIn(("/patches/stall.zip", "bytes=100-"), ranges)
        self.assertIn(("/patches/close.zip", ""), ranges)

    def test_range_faults_answer_other_than_asked(self):
        patches = os.path.join(self.folder, "patches")
        os.mkdir(patches)
        for name in ("whole.zip", "shifted.zip"):
            with open(os.path.join(patches, name), "wb") as out:
                out.write(b"0123456789")
        config = self.write_config({"update": {"folder": patches, "patches": []}})
        server = self.start("--config", config, "--patch-ignore-range", "whole.zip",
                            "--patch-shift-range", "shifted.zip")
        status, _, body = server.get(server.url("/patches/whole.zip"), {"Range": "bytes=4-"})
        self.assertEqual((status, body), (200, b"0123456789"))
        status, headers, body = server.get(server.url("/patches/shifted.zip"), {"Range": "bytes=4-"})
        self.assertEqual((status, body, headers["Content-Range"]), (206, b"0123456789", "bytes 0-9/10"))

    def test_claimed_patches_promise_more_than_they_send(self):
        patches = os.path.join(self.folder, "patches")
        os.mkdir(patches)
        with open(os.path.join(patches, "big.zip"), "wb") as out:
            out.write(b"0123456789")
        config = self.write_config({"update": {"folder": patches, "patches": []}})
        server = self.start("--config", config, "--patch-claim", "big.zip:1000000")
        for headers, status, head in (({}, b"200", b"Content-Length: 1000000"),
                                      ({"Range": "bytes=4-"}, b"206", b"Content-Range: bytes 4-1000003/1000004")):
            with socket.create_connection(("127.0.0.1", server.port), timeout=5) as connection:
                extra = "".join("%s: %s\r\n" % item for item in headers.items())
                connection.sendall(("GET /patches/big.zip HTTP/1.1\r\nHost: x\r\n%s\r\n" % extra).encode())
                received = b""
                while True:
                    chunk = connection.recv(4096)
                    if not chunk:
                        break
                    received += chunk
            first, _, body = received.partition(b"\r\n\r\n")
            self.assertIn(status, first.split(b"\r\n")[0])
            self.assertIn(head, first)
            self.assertEqual(body, b"0123456789"[4 if headers else 0:])

    def test_update_text_of_the_config_goes_as_it_stands(self):
        config = self.write_config({"accounts": [{"authValue": "seeded", "passwd": "pw"}],
                                    "update": {"infoText": "[[[not an object"}})
        server = self.start("--config", config)
        reply = server.call("/user/login", authValue="seeded", passwd="pw")
        self.assertEqual(reply["gameVersionInfos"], "[[[not an object")

    def test_patch_fault_arguments_need_a_count(self):
        result = subprocess.run([sys.executable, "-B", SERVER, "--patch-stall", "stall.zip"],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 2)

    def test_switches_break_replies_of_their_path_only(self):
        server = self.start("--no-status", "/user/active", "--non-object", "/game/share",
                            "--invalid-escape", "/user/autoLogin", "--omit", "/game/get_role:loginSign")
        self.assertNotIn("returnStatus", server.call("/user/active"))
        token = server.call("/user/create", authValue="p", passwd="x")["accessToken"]
        self.assertIsInstance(server.call("/game/share", accessToken=token), list)
        raw = urllib.request.urlopen(urllib.request.Request(
            server.url("/user/autoLogin"), data=client_body(dict(COMMON, authValue="q", accessToken="t")), method="POST"),
            timeout=30).read()
        self.assertTrue(raw.endswith(b"%G1"))
        role = server.call("/game/get_role", accessToken=token)
        self.assertNotIn("loginSign", role)
        self.assertIn("roleId", role)
        self.assertEqual(server.call("/user/login", authValue="p", passwd="x")["returnStatus"], 0)

    def test_silent_path_never_answers(self):
        server = self.start("--silent", "/user/active")
        request = urllib.request.Request(server.url("/user/active"), data=client_body(COMMON), method="POST")
        with self.assertRaises(OSError):
            urllib.request.urlopen(request, timeout=1)

    def test_binds_the_loopback_address_only(self):
        server = self.start()
        out = subprocess.run(["ss", "-ltnH", "sport = :%d" % server.port], capture_output=True, text=True)
        if out.returncode != 0:
            self.skipTest("ss is not available")
        self.assertIn("127.0.0.1:%d" % server.port, out.stdout)
        self.assertNotIn("0.0.0.0:%d" % server.port, out.stdout)


if __name__ == "__main__":
    unittest.main()
