#!/usr/bin/env python3
"""Local account server for the platform layer's tests and for running the client.

Binds 127.0.0.1 only. `--port 0` takes a free port; the first stdout line is
"listening on 127.0.0.1:PORT". Requests are form posts whose values were percent-escaped
once more by the client before the form encoding: the body is form-decoded, then every
value is percent-decoded again. Replies are JSON objects, percent-escaped as a whole, that
the client restores by reading "+" as a space and decoding the escapes.

Every post must carry the common parameters (COMMON_PARAMETERS); errors carry a non-zero
"returnStatus", an "errorCode" and an "errorMessage".

  --state FILE    accounts (salted PBKDF2 hashes), tokens, activated device keys, roles,
                  taken role names and share reports; JSON, 0600, replaced by rename
  --config FILE   seeds: "accounts" [{"authValue", "passwd"}], "gameAreaPropses" (any JSON,
                  sent as its text), "update" (see update_info; a relative "folder" of
                  patches is under the config's own folder; "infoText" is sent as the
                  "gameVersionInfos" text as it stands, for replies the client can not read)
  --journal FILE  one JSON line per request, "passwd" masked
  Test switches, each naming a path (repeatable): --silent (never answers),
  --invalid-escape, --no-status (success without "returnStatus"), --non-object; and
  --omit PATH:KEY (the replies of PATH lack KEY).

Patches are served from the update folder under /patches/NAME, with Range requests
answered by 206 (resume). Patch faults, each for the requests of NAME without a Range
header (so that a resumed request succeeds), repeatable: --patch-missing NAME (404),
--patch-stall NAME:N (the first N bytes, then silence), --patch-close NAME:N (the first N
bytes, then the connection closes); and for Range requests of NAME: --patch-ignore-range
NAME (the whole file with 200), --patch-shift-range NAME (206 from byte 0, whatever was
asked). --patch-claim NAME:N answers every request of NAME, ranged or not, as though the
reply held N bytes from where it starts (Content-Length, and Content-Range for a range),
sends what the file has and closes. /moved/NAME redirects to /patches/NAME. Patch
requests are journaled with their "range".
"""
import argparse
import base64
import hashlib
import hmac
import http.server
import json
import os
import re
import secrets
import socketserver
import sys
import tempfile
import threading
import urllib.parse

COMMON_PARAMETERS = (
    "gameCode", "site", "channel", "appVersion", "gameVersion", "mode", "uniqueKey",
    "platform", "model", "systemVersion", "networkType", "appKey", "sdkVersion",
    "accessToken", "area",
)
PBKDF2_ROUNDS = 100000
MAX_BODY_BYTES = 1 << 20
SILENT_HOLD_SECONDS = 60
PATCH_PREFIX = "/patches/"
MOVED_PREFIX = "/moved/"
# The account type of accounts with a password here; store-channel accounts keep theirs.
OWN_ACCOUNT_TYPE = 1

# Error codes of this server (the client only shows them).
ERR_MISSING = 1001
ERR_ACCOUNT_TAKEN = 1002
ERR_BAD_LOGIN = 1003
ERR_BAD_TOKEN = 1004
ERR_NAME_TAKEN = 1005
ERR_BAD_VALUE = 1006
ERR_UNKNOWN_PATH = 1404


class ApiError(Exception):
    def __init__(self, code, message):
        super().__init__(message)
        self.code = code
        self.message = message


def hash_password(password, salt=None):
    salt = salt if salt is not None else secrets.token_bytes(16)
    digest = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, PBKDF2_ROUNDS)
    return {"salt": base64.b64encode(salt).decode("ascii"),
            "hash": base64.b64encode(digest).decode("ascii")}


def password_matches(record, password):
    salt = base64.b64decode(record["salt"])
    expected = base64.b64decode(record["hash"])
    digest = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, PBKDF2_ROUNDS)
    return hmac.compare_digest(digest, expected)


def decode_body(body):
    """Form-decodes the body, then percent-decodes each value once more."""
    text = body.decode("ascii")
    pairs = urllib.parse.parse_qsl(text, keep_blank_values=True, strict_parsing=bool(text),
                                   errors="strict")
    return {key: urllib.parse.unquote(value, errors="strict") for key, value in pairs}


def escape_reply(text):
    return urllib.parse.quote(text, safe="").encode("ascii")


class State:
    """Everything the server remembers, behind one lock; saved after each change."""

    def __init__(self, path, config):
        self.lock = threading.Lock()
        self.path = path
        self.data = {"accounts": {}, "tokens": {}, "activated": [], "roles": {},
                     "roleNames": [], "shares": [], "nextUserId": 1, "nextRoleId": 1}
        if path and os.path.exists(path):
            with open(path, encoding="utf-8") as stored:
                self.data.update(json.load(stored))
        for seed in config.get("accounts", []):
            if seed["authValue"] not in self.data["accounts"]:
                self.create_account(seed["authValue"], seed["passwd"], OWN_ACCOUNT_TYPE)
        self.save()

    def save(self):
        if not self.path:
            return
        folder = os.path.dirname(os.path.abspath(self.path))
        handle, temporary = tempfile.mkstemp(dir=folder, prefix=".state-")
        try:
            os.fchmod(handle, 0o600)
            with os.fdopen(handle, "w", encoding="utf-8") as out:
                json.dump(self.data, out, ensure_ascii=False, indent=1)
            os.replace(temporary, self.path)
        except BaseException:
            os.unlink(temporary)
            raise

    def create_account(self, auth_value, password, auth_type):
        user_id = str(self.data["nextUserId"])
        self.data["nextUserId"] += 1
        account = {"userId": user_id, "authValueType": auth_type}
        if password is not None:
            account["password"] = hash_password(password)
        self.data["accounts"][auth_value] = account
        return account

    def issue_token(self, auth_value):
        # One live token per account: a login rotates it.
        tokens = self.data["tokens"]
        for old in [t for t, owner in tokens.items() if owner == auth_value]:
            del tokens[old]
        token = secrets.token_hex(16)
        tokens[token] = auth_value
        return token

    def owner_of(self, token):
        owner = self.data["tokens"].get(token)
        if owner is None:
            raise ApiError(ERR_BAD_TOKEN, "token invalid")
        return owner


class Server:
    def __init__(self, args, config):
        self.args = args
        self.config = config
        self.state = State(args.state, config)
        self.journal_lock = threading.Lock()
        self.address = None

    # --- the calls ---------------------------------------------------------------------

    def login_reply(self, auth_value, params):
        account = self.state.data["accounts"][auth_value]
        return {
            "returnStatus": 0,
            "userId": account["userId"],
            "accessToken": self.state.issue_token(auth_value),
            "sdkUserId": account["userId"],
            "sdkUsername": auth_value,
            "authValue": auth_value,
            "authValueType": account.get("authValueType", 0),
            "gameAreaPropses": json.dumps(self.config.get("gameAreaPropses", []), ensure_ascii=False),
            "gameVersionInfos": self.update_text(params),
        }

    def update_text(self, params):
        """The update information as the reply carries it: the config's "infoText" as it
        stands (any text, readable or not), else update_info written as JSON."""
        update = self.config.get("update", {})
        if "infoText" in update:
            return update["infoText"]
        return json.dumps(self.update_info(params), ensure_ascii=False)

    def update_info(self, params):
        update = self.config.get("update", {})
        try:
            version = int(params.get("gameVersion") or 0)
        except ValueError:
            version = 0
        base = "http://%s:%d%s" % (self.address[0], self.address[1], PATCH_PREFIX)
        patches = [p for p in update.get("patches", []) if int(p["version"]) > version]
        info = {key: update[key] for key in (
            "appNeedUpdate", "appUpdateRequired", "resourceNeedUpdate", "resourceUpdateRequired",
            "appVerCode", "appVerDesc", "appVerName", "appUpdateConfig") if key in update}
        info.setdefault("appNeedUpdate", False)
        info.setdefault("appUpdateRequired", False)
        info["resourceUpdateConfigs"] = [
            {"updatePackageUrl": base + urllib.parse.quote(p["file"]), "updateFileName": p["file"]}
            for p in sorted(patches, key=lambda p: int(p["version"]))]
        info["updateTips"] = {"contents": update.get("tips", [])}
        return info

    def call(self, path, params):
        missing = [key for key in COMMON_PARAMETERS if key not in params]
        if missing:
            raise ApiError(ERR_MISSING, "missing parameter " + missing[0])
        state = self.state.data
        if path == "/user/active":
            if params["uniqueKey"] not in state["activated"]:
                state["activated"].append(params["uniqueKey"])
            return {"returnStatus": 0}
        if path == "/user/create":
            name, password = self.required(params, "authValue"), self.required(params, "passwd")
            if not name or name in state["accounts"]:
                raise ApiError(ERR_ACCOUNT_TAKEN, "account taken")
            self.state.create_account(name, password, OWN_ACCOUNT_TYPE)
            return self.login_reply(name, params)
        if path == "/user/login":
            name, password = self.required(params, "authValue"), self.required(params, "passwd")
            account = state["accounts"].get(name)
            if account is None or "password" not in account or not password_matches(account["password"], password):
                raise ApiError(ERR_BAD_LOGIN, "wrong account or password")
            return self.login_reply(name, params)
        if path == "/user/tokenLogin":
            return self.login_reply(self.state.owner_of(params["accessToken"]), params)
        if path == "/user/autoLogin":
            # A store channel vouches for the account by its token when it names none; the
            # account exists from its first sign-in.
            name = self.required(params, "authValue")
            token = params["accessToken"]
            if not token:
                raise ApiError(ERR_BAD_TOKEN, "token invalid")
            if not name:
                name = "channel-%d-%s" % (self.integer(params, "authValueType"),
                                          hashlib.sha256(token.encode("utf-8")).hexdigest()[:12])
            if name not in state["accounts"]:
                self.state.create_account(name, None, self.integer(params, "authValueType"))
            return self.login_reply(name, params)
        owner = self.state.owner_of(params["accessToken"])
        if path == "/game/get_role":
            key = "%s@%d" % (owner, self.integer(params, "area"))
            role = state["roles"].get(key)
            if role is None:
                role = {"roleId": str(state["nextRoleId"]), "roleName": ""}
                state["nextRoleId"] += 1
                state["roles"][key] = role
            return {"returnStatus": 0, "roleId": role["roleId"], "roleName": role["roleName"],
                    "loginSign": hashlib.sha256((owner + role["roleId"]).encode()).hexdigest()[:16]}
        if path == "/game/check_role_name":
            name = self.required(params, "roleName")
            if not name or name in state["roleNames"]:
                raise ApiError(ERR_NAME_TAKEN, "role name taken")
            state["roleNames"].append(name)
            for role in state["roles"].values():
                if role["roleId"] == params.get("roleId"):
                    role["roleName"] = name
            return {"returnStatus": 0}
        if path == "/game/share":
            state["shares"].append({"account": owner, "roleId": params.get("roleId", "")})
            return {"returnStatus": 0}
        raise ApiError(ERR_UNKNOWN_PATH, "unknown path " + path)

    @staticmethod
    def required(params, key):
        if key not in params:
            raise ApiError(ERR_MISSING, "missing parameter " + key)
        return params[key]

    @staticmethod
    def integer(params, key):
        try:
            return int(params.get(key) or 0)
        except ValueError:
            raise ApiError(ERR_BAD_VALUE, "not a number: " + key)

    # --- bookkeeping -------------------------------------------------------------------

    def log(self, path, params):
        shown = dict(params)
        if "passwd" in shown:
            shown["passwd"] = "***"
        self.log_entry({"path": path, "params": shown})

    def log_entry(self, entry):
        if not self.args.journal:
            return
        with self.journal_lock, open(self.args.journal, "a", encoding="utf-8") as journal:
            journal.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def answer_post(self, path, body):
        """(status, bytes) of the reply, or None for a path held silent."""
        try:
            params = decode_body(body)
        except (UnicodeDecodeError, ValueError):
            self.log(path, {})
            return self.encode(path, {"returnStatus": 1, "errorCode": ERR_BAD_VALUE,
                                      "errorMessage": "undecodable body"})
        self.log(path, params)
        if path in self.args.silent:
            return None
        with self.state.lock:
            try:
                reply = self.call(path, params)
            except ApiError as error:
                reply = {"returnStatus": 1, "errorCode": error.code, "errorMessage": error.message}
            self.state.save()
        return self.encode(path, reply)

    def encode(self, path, reply):
        if path in self.args.no_status:
            reply = {k: v for k, v in reply.items() if k != "returnStatus"}
        for omitted in self.args.omit:
            omit_path, _, key = omitted.partition(":")
            if omit_path == path:
                reply.pop(key, None)
        if path in self.args.non_object:
            reply = [reply]
        body = escape_reply(json.dumps(reply, ensure_ascii=False))
        if path in self.args.invalid_escape:
            body += b"%G1"
        return body


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "AccountServer"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, content_type, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        app = self.server.app
        length = int(self.headers.get("Content-Length") or 0)
        if length < 0 or length > MAX_BODY_BYTES:
            self.send_body(413, b"", "text/plain")
            return
        body = self.rfile.read(length)
        path = urllib.parse.urlsplit(self.path).path
        reply = app.answer_post(path, body)
        if reply is None:
            self.server.silence.wait(SILENT_HOLD_SECONDS)
            self.close_connection = True
            return
        self.send_body(200, reply, "text/plain; charset=utf-8")

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        if path == "/game/announce":
            self.send_body(200, "<html><body>announce</body></html>".encode(), "text/html; charset=utf-8")
            return
        if path.startswith(PATCH_PREFIX):
            self.send_patch(urllib.parse.unquote(path[len(PATCH_PREFIX):]))
            return
        if path.startswith(MOVED_PREFIX):
            self.send_body(302, b"", "text/plain", [("Location", PATCH_PREFIX + path[len(MOVED_PREFIX):])])
            return
        self.send_body(404, b"", "text/plain")

    def send_patch(self, name):
        app = self.server.app
        ranged = self.headers.get("Range")
        app.log_entry({"path": PATCH_PREFIX + name, "params": {}, "range": ranged or ""})
        folder = app.config.get("update", {}).get("folder")
        if not folder or "/" in name or name in ("", ".", ".."):
            self.send_body(404, b"", "text/plain")
            return
        if not ranged and name in app.args.patch_missing:
            self.send_body(404, b"", "text/plain")
            return
        try:
            with open(os.path.join(folder, name), "rb") as patch:
                data = patch.read()
        except OSError:
            self.send_body(404, b"", "text/plain")
            return
        match = re.fullmatch(r"bytes=(\d+)-(\d*)", self.headers.get("Range", ""))
        if self.send_claimed_patch(name, data, int(match.group(1)) if match else None):
            return
        if match and name in app.args.patch_shift_range:
            self.send_body(206, data, "application/zip",
                           [("Content-Range", "bytes 0-%d/%d" % (len(data) - 1, len(data)))])
            return
        if not match or name in app.args.patch_ignore_range:
            if not ranged and self.send_broken_patch(name, data):
                return
            self.send_body(200, data, "application/zip", [("Accept-Ranges", "bytes")])
            return
        start = int(match.group(1))
        end = int(match.group(2)) if match.group(2) else len(data) - 1
        if start >= len(data) or end < start:
            self.send_body(416, b"", "text/plain", [("Content-Range", "bytes */%d" % len(data))])
            return
        end = min(end, len(data) - 1)
        self.send_body(206, data[start:end + 1], "application/zip",
                       [("Content-Range", "bytes %d-%d/%d" % (start, end, len(data)))])


    def send_claimed_patch(self, name, data, start):
        """Claims more bytes than are sent, when --patch-claim names the patch."""
        for fault_name, count in self.server.app.args.patch_claim:
            if fault_name != name:
                continue
            if start is None:
                self.send_response(200)
            else:
                self.send_response(206)
                self.send_header("Content-Range", "bytes %d-%d/%d" % (start, start + count - 1, start + count))
            self.send_header("Content-Type", "application/zip")
            self.send_header("Content-Length", str(count))
            self.end_headers()
            try:
                self.wfile.write(data[start or 0:])
                self.wfile.flush()
            except OSError:
                # The client refuses the claim and hangs up.
                pass
            self.close_connection = True
            return True
        return False

    def send_broken_patch(self, name, data):
        """Sends the start of data and then stalls or closes, when a fault names the patch."""
        args = self.server.app.args
        for faults, stall in ((args.patch_stall, True), (args.patch_close, False)):
            for fault_name, count in faults:
                if fault_name != name:
                    continue
                self.send_response(200)
                self.send_header("Content-Type", "application/zip")
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Accept-Ranges", "bytes")
                self.end_headers()
                self.wfile.write(data[:count])
                self.wfile.flush()
                if stall:
                    self.server.silence.wait(SILENT_HOLD_SECONDS)
                self.close_connection = True
                return True
        return False


class ThreadingServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="local account server")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--state")
    parser.add_argument("--config")
    parser.add_argument("--journal")
    for switch in ("silent", "invalid-escape", "no-status", "non-object"):
        parser.add_argument("--" + switch, action="append", default=[], metavar="PATH")
    parser.add_argument("--omit", action="append", default=[], metavar="PATH:KEY")
    for switch in ("patch-missing", "patch-ignore-range", "patch-shift-range"):
        parser.add_argument("--" + switch, action="append", default=[], metavar="NAME")
    for switch in ("patch-stall", "patch-close", "patch-claim"):
        parser.add_argument("--" + switch, action="append", default=[], metavar="NAME:N",
                            type=name_and_count)
    return parser.parse_args(argv)


def name_and_count(text):
    name, _, count = text.rpartition(":")
    if not name or not count.isdigit():
        raise argparse.ArgumentTypeError("expected NAME:N, got %r" % text)
    return name, int(count)


def make_server(args):
    config = {}
    if args.config:
        with open(args.config, encoding="utf-8") as source:
            config = json.load(source)
        update = config.get("update", {})
        if update.get("folder"):
            # A config kept beside its patches works from any folder.
            update["folder"] = os.path.join(os.path.dirname(os.path.abspath(args.config)), update["folder"])
    app = Server(args, config)
    httpd = ThreadingServer(("127.0.0.1", args.port), Handler)
    httpd.app = app
    httpd.silence = threading.Event()
    app.address = httpd.server_address
    return httpd


def main(argv):
    httpd = make_server(parse_arguments(argv))
    print("listening on 127.0.0.1:%d" % httpd.server_address[1], flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        httpd.silence.set()
        httpd.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
