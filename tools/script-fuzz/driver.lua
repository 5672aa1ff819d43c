-- The script-API fuzzer's driver: the start script of a fuzz bundle, run by the real client.
-- It lists the class tables and global functions the client registered, then calls them over
-- many frames with generated arguments, seeded: objects the calls return feed later calls,
-- and structural calls (adding and removing nodes, actions, retain and release, handlers that
-- remove or release what they are given, scene changes) are weighted up, with the shapes
-- below the calls (finalizers that keep objects, fields read as views, views kept by their own
-- values, chains of finalizers each making the next, finalizers making many temporaries, the
-- collector's pace; with --internals writes to tolua's fields of class tables and a script's
-- own collector calls), each logged as a call "shape.<name>". Each call is
-- written to standard error before it is made, so the last line names a crash; a log given
-- back (replay mode) is called again line by line.
--
-- It never calls ffi, debug, io or os, and every file name it gives is relative or lies in
-- the client's Documents folder (the scratch folder the runner made). Besides the client's
-- functions it sets and reads fields on objects ("Lua.setField", "Lua.readField") and, with
-- internals, gives them peers whose metatable is a Lua class ("Lua.givePeer").
--
-- Log lines, one token list each, separated by single spaces:
--   C <seq> <frame> <Class.method> <self> <args...>   a call, before it is made
--   = <seq> <id>                                      the call returned a new object <id>
--   F <frame>                                         this driver's turn of the frame begins
--   E <message>                                       an error a called handler raised
--   R <Class.method>                                  the function accepted a call, the first time
--   K <id> <kind>                                     a finalizer brought object <id> back
--   X <message>                                       a promise of the host broken (a finding)
--   S <frame> <calls> <accepted> <classes> <functions> <functionsAccepted>   a summary
-- Values: o<id> an object of the pool, K<name> a class table, N nil, b0/b1, n<number>,
-- s<hex bytes>, h<kind> a handler (h<kind>.<id> one acting on object <id>), t<kind> a table.

local config = require "res/scripts/fuzz_config.lua"

local bit = bit
local stderr = io.stderr
local pcall, type, pairs, tostring, select, unpack = pcall, type, pairs, tostring, select, unpack
local format, byte, char = string.format, string.byte, string.char
local floor = math.floor

local MAX_POOL = 256
local MAX_ARGS = 6
local MAX_ATTEMPTS = 5
local MAX_PATTERNS = 8
local SUMMARY_EVERY = 30

-- Globals that are Lua's or LuaJIT's own, or this driver's: never fuzzed.
local LIBRARY_GLOBALS = {
    _G = true, _VERSION = true, assert = true, collectgarbage = true, dofile = true, error = true,
    gcinfo = true, getfenv = true, getmetatable = true, ipairs = true, load = true, loadfile = true,
    loadstring = true, module = true, newproxy = true, next = true, pairs = true, pcall = true,
    print = true, rawequal = true, rawget = true, rawset = true, require = true, select = true,
    setfenv = true, setmetatable = true, tonumber = true, tostring = true, type = true, unpack = true,
    xpcall = true, coroutine = true, debug = true, io = true, math = true, os = true, package = true,
    string = true, table = true, bit = true, jit = true, ffi = true, tolua = true,
    __G__TRACKBACK__ = true,
}

-- Calls that end or freeze the run rather than test anything: the director's end and pause
-- (a paused director runs no scheduled function, this driver's included).
local STOPPERS = {
    ["CCDirector.endToLua"] = true, ["CCDirector.pause"] = true,
}

-- Scenes this driver pushed and popped: popping the last scene ends the director, so a pop
-- is made only over a scene pushed before.
local pushedScenes = 0
-- The scheduler entry that runs this driver each frame.
local driverEntry = 0

-- Whether the call leaves this driver running: a scheduled function runs once its time
-- passes its interval, which a time scale that is not a positive number never lets happen.
local function mayCall(key, args)
    if key == "CCDirector.popScene" then
        return pushedScenes > 0
    elseif key == "CCScheduler.setTimeScale" then
        local scale = args[1]
        return type(scale) == "number" and scale > 0 and scale < 1e6
    elseif key == "CCScheduler.unscheduleScriptEntry" then
        return args[1] ~= driverEntry
    end
    return true
end

local function countScenes(key)
    if key == "CCDirector.pushScene" then
        pushedScenes = pushedScenes + 1
    elseif key == "CCDirector.popScene" then
        pushedScenes = pushedScenes - 1
    elseif key == "CCDirector.popToRootScene" then
        pushedScenes = 0
    end
end

-- Calls that change the structure of the scene and the lives of objects.
local STRUCTURAL = {
    "addChild", "removeFromParentAndCleanup", "removeFromParent", "removeChild", "removeChildByTag",
    "removeAllChildrenWithCleanup", "removeAllChildren", "runAction", "stopAllActions", "stopAction",
    "retain", "release", "autorelease", "replaceScene", "pushScene", "popScene", "setParent",
    "registerScriptHandler", "unregisterScriptHandler", "registerScriptTapHandler",
    "registerScriptTouchHandler", "scheduleScriptFunc", "addHandleOfControlEvent", "setUserObject",
    "reorderChild", "cleanup", "onEnter", "onExit", "setVisible", "setTouchEnabled",
    "create", "createWithSpriteFrameName", "createWithTexture", "readCCBFromFile",
    "deliverChildren", "releaseMembers", "fixParticleWithHandler",
    "setField", "readField", "givePeer",
}

-- ---- the seeded generator: xorshift32

local state = bit.tobit(config.seed ~= 0 and config.seed or 1)

local function nextInt()
    state = bit.bxor(state, bit.lshift(state, 13))
    state = bit.bxor(state, bit.rshift(state, 17))
    state = bit.bxor(state, bit.lshift(state, 5))
    return bit.band(state, 0x7fffffff)
end

local function below(n)
    return nextInt() % n
end

local function chance(percent)
    return below(100) < percent
end

local function pick(list)
    return list[below(#list) + 1]
end

-- ---- the log

local function log(line)
    -- one write: the client's own threads log to the same stream between two
    stderr:write(line .. "\n")
end

local function hex(text)
    return (text:gsub(".", function(c) return format("%02x", byte(c)) end))
end

local function unhex(text)
    return (text:gsub("..", function(h) return char(tonumber(h, 16)) end))
end

-- ---- the object pool

local pool = {}        -- id -> object
local order = {}       -- ids, oldest first
local nextId = 1
local classNames = {}  -- class table -> name

local function isNull(object)
    local ok, null = pcall(tolua.isnull, object)
    return not ok or null
end

-- A replay gives the id the log names.
local function addToPool(object, id)
    id = id or nextId
    nextId = math.max(nextId, id + 1)
    pool[id] = object
    order[#order + 1] = id
    if #order > MAX_POOL then
        pool[table.remove(order, 1)] = nil
    end
    return id
end

-- Forgets the objects whose engine object is gone (their userdata reads as null).
local function prunePool()
    local kept = {}
    for _, id in ipairs(order) do
        if isNull(pool[id]) then
            pool[id] = nil
        else
            kept[#kept + 1] = id
        end
    end
    order = kept
end

local function idOf(object)
    for _, id in ipairs(order) do
        if pool[id] == object then
            return id
        end
    end
end

-- Whether the object's class is the class table or derives from it.
local function isA(object, class)
    local mt = getmetatable(object)
    local guard = 0
    while mt and guard < 64 do
        if mt == class then
            return true
        end
        mt = getmetatable(mt)
        guard = guard + 1
    end
    return false
end

local function objectOf(class)
    local found = {}
    for _, id in ipairs(order) do
        if isA(pool[id], class) then
            found[#found + 1] = id
        end
    end
    if #found == 0 then
        return nil
    end
    return pick(found)
end

-- ---- what the client registered

local classes = {}     -- name -> class table
local functions = {}   -- {key, class (or nil), name, fn}
local byName = {}      -- method name -> list of function entries
local constants = {}   -- numbers the client registered

local function isClassTable(value)
    return type(value) == "table" and type(rawget(value, "__index")) == "function" and rawget(value, "__newindex") ~= nil
end

local function addFunction(className, name, fn)
    local key = (className or "_G") .. "." .. name
    if STOPPERS[key] then
        return
    end
    local entry = {key = key, class = className and classes[className], name = name, fn = fn}
    functions[#functions + 1] = entry
    byName[name] = byName[name] or {}
    table.insert(byName[name], entry)
end

local function addClass(name, class)
    if classes[name] or classNames[class] then
        return
    end
    classes[name] = class
    classNames[class] = name
    local names = {}
    for key, value in pairs(class) do
        if type(key) == "string" then
            if type(value) == "function" then
                local internal = key:sub(1, 1) == "." or key:sub(1, 2) == "__"
                if config.internals or not internal then
                    names[#names + 1] = key
                end
            elseif type(value) == "number" then
                constants[#constants + 1] = value
            end
        end
    end
    -- pairs gives no order: sort, so a seed makes the same calls every run.
    table.sort(names)
    for _, key in ipairs(names) do
        addFunction(name, key, class[key])
    end
end

-- Fields a script sets on engine objects and reads back, which live in the object's peer
-- table that every lookup reads first: the name is one of FIELD_NAMES, by a number, and a
-- function read is called as a method. With internals, an object's peer can also be a table
-- whose metatable is one of PEER_CLASSES, as a class helper makes it.
local FIELD_NAMES = {"fuzzField", "x", "update", "getTag", "setPosition", "removeFromParent", "1", "nan"}
local PEER_CLASSES = {
    {__index = {update = function(object) return object end, fuzzField = 0}},
    {__index = function(_, key) if key == "fuzzField" then return 1 end end},
    {__index = CCNode},
    {__newindex = function(peer, key, value) rawset(peer, key, value) end},
}

local function byNumber(list, which)
    if type(which) ~= "number" or which ~= which or which == 1 / 0 or which == -1 / 0 then
        error("a number expected")
    end
    return list[floor(which) % #list + 1]
end

local function checkObject(object)
    if type(object) ~= "userdata" then
        error("an object expected")
    end
end

local function setField(object, which, value)
    checkObject(object)
    object[byNumber(FIELD_NAMES, which)] = value
end

local function readField(object, which)
    checkObject(object)
    local value = object[byNumber(FIELD_NAMES, which)]
    if type(value) == "function" then
        return value(object)
    end
    return value
end

local function givePeer(object, which)
    checkObject(object)
    tolua.setpeer(object, setmetatable({}, byNumber(PEER_CLASSES, which)))
end

local function listClient()
    local names = {}
    for name in pairs(_G) do
        if type(name) == "string" and not LIBRARY_GLOBALS[name] then
            names[#names + 1] = name
        end
    end
    table.sort(names)
    for _, name in ipairs(names) do
        local value = _G[name]
        if isClassTable(value) then
            addClass(name, value)
        elseif type(value) == "function" then
            addFunction(nil, name, value)
        elseif type(value) == "number" then
            constants[#constants + 1] = value
        elseif type(value) == "userdata" then
            -- An instance standing in for its class, as "GameManager" does.
            local mt = getmetatable(value)
            if isClassTable(mt) then
                addClass(tolua.type(value), mt)
                addToPool(value)
            end
        end
    end
    addFunction("Lua", "setField", setField)
    addFunction("Lua", "readField", readField)
    if config.internals then
        for _, name in ipairs({"cast", "type", "takeownership", "releaseownership", "isnull", "inherit", "setpeer", "getpeer"}) do
            if tolua[name] then
                addFunction("tolua", name, tolua[name])
            end
        end
        addFunction("Lua", "givePeer", givePeer)
    end
    table.sort(constants)
end

-- ---- values

local files = config.files
local documents = CCFileUtils:sharedFileUtils():getWritablePath()
local STRINGS = {
    "", "a", "fuzz", "Helvetica", "Marker Felt", "fuzz.png", "fuzz.jpg", "fuzz.plist", "sub/fuzz.txt",
    "127.0.0.1", "http://127.0.0.1:9/", "%s%d%n", "é中", string.rep("x", 300), "\0zero",
    "CCNode", "CCSprite", "CCLayer", "CCScene", "CCMenuItem", "GameManager",
}
local NUMBERS = {
    0, 1, -1, 2, 3, 4, 7, 10, 32, 100, -100, 255, 256, 0.5, -0.5, 1.5, 1e6, -1e6,
    2147483647, -2147483648, 4294967295, 1 / 0, -1 / 0, 0 / 0,
}
local HANDLER_KINDS = 8
-- Kinds past HANDLER_KINDS act on an object of the pool named when the handler is made
-- (a node's exit handler dropping the node another call is moving things into).
local TARGET_HANDLER_KINDS = 2
local TABLE_KINDS = 3

local function aString()
    local roll = below(10)
    if roll < 4 then
        return pick(files)
    elseif roll < 5 then
        return documents .. pick({"fuzz.png", "fuzz.jpg", "fuzz.plist", "sub/fuzz.txt", "fuzz"})
    end
    return pick(STRINGS)
end

local function aNumber()
    local roll = below(10)
    if roll < 4 then
        return below(11)
    elseif roll < 6 and #constants > 0 then
        return pick(constants)
    elseif roll < 8 then
        return below(2000) / 10 - 50
    end
    return pick(NUMBERS)
end

-- A handler does something to what the engine hands it: nothing, answers, removes it,
-- releases it, raises, or changes the scene.
local function firstObject(...)
    for i = 1, select("#", ...) do
        local value = select(i, ...)
        if type(value) == "userdata" then
            return value
        end
    end
end

local function callMethod(object, name, ...)
    if object == nil then
        return
    end
    local ok, method = pcall(function() return object[name] end)
    if ok and type(method) == "function" then
        pcall(method, object, ...)
    end
end

local function makeTargetHandler(kind, id)
    if kind == HANDLER_KINDS then
        return function() callMethod(pool[id], "removeFromParentAndCleanup", true) end
    end
    return function()
        local target = pool[id]
        callMethod(target, "removeAllChildrenWithCleanup", true)
        callMethod(target, "releaseMembers")
    end
end

local function makeHandler(kind, id)
    if kind >= HANDLER_KINDS then
        return makeTargetHandler(kind, id)
    elseif kind == 0 then
        return function() end
    elseif kind == 1 then
        return function() return 1 end
    elseif kind == 2 then
        return function(...) return true, firstObject(...) end
    elseif kind == 3 then
        return function(...) callMethod(firstObject(...), "removeFromParentAndCleanup", true) end
    elseif kind == 4 then
        return function(...) callMethod(firstObject(...), "release") end
    elseif kind == 5 then
        return function() error("fuzz handler raises") end
    elseif kind == 6 then
        return function()
            local scene = CCScene:create()
            callMethod(CCDirector:sharedDirector(), "replaceScene", scene)
        end
    end
    return function(...)
        local object = firstObject(...)
        callMethod(object, "removeAllChildrenWithCleanup", true)
        callMethod(object, "stopAllActions")
        return 0
    end
end

local function makeTable(kind)
    if kind == 0 then
        return {}
    elseif kind == 1 then
        return {1, 2, 3}
    end
    return {x = 1, y = 2, width = 3, height = 4}
end

-- Calls a constructor of the class or of a class derived from it; set once calls exist.
local makeObjectOf
local making = 0

-- A value of the kind ("number", "@CCNode", ...) with its log token.
local function valueOf(kind)
    if kind == "nil" then
        return nil, "N"
    elseif kind == "boolean" then
        local b = chance(50)
        return b, b and "b1" or "b0"
    elseif kind == "number" then
        local n = aNumber()
        return n, "n" .. format("%.17g", n)
    elseif kind == "string" then
        local s = aString()
        return s, "s" .. hex(s)
    elseif kind == "function" then
        local k = below(HANDLER_KINDS + TARGET_HANDLER_KINDS)
        if k >= HANDLER_KINDS and #order > 0 then
            local id = pick(order)
            return makeHandler(k, id), "h" .. k .. "." .. id
        end
        k = k % HANDLER_KINDS
        return makeHandler(k), "h" .. k
    elseif kind == "table" then
        local k = below(TABLE_KINDS)
        return makeTable(k), "t" .. k
    elseif kind:sub(1, 1) == "@" then
        local class = classes[kind:sub(2)]
        local id = class and objectOf(class)
        -- None yet: make one first (a call of its own, logged before the one that uses it).
        if class and not id and making < 2 and chance(70) then
            making = making + 1
            makeObjectOf(class)
            making = making - 1
            id = objectOf(class)
        end
        if id then
            return pool[id], "o" .. id
        end
        if class then
            return class, "K" .. kind:sub(2)
        end
        return nil, "N"
    elseif kind == "userdata" then
        if #order > 0 then
            local id = pick(order)
            return pool[id], "o" .. id
        end
        return nil, "N"
    end
    return nil, "N"
end

local KINDS = {"nil", "boolean", "number", "number", "string", "string", "function", "table", "userdata", "userdata"}

-- The kind a value has, as patterns keep it.
local function kindOf(value)
    local t = type(value)
    if t == "userdata" then
        local ok, name = pcall(tolua.type, value)
        return ok and classes[name] and ("@" .. name) or "userdata"
    end
    return t
end

-- ---- calls

local patterns = {}    -- key -> list of accepted kind lists
local called, accepted = 0, 0
local reached, reachedOk, classesOk = {}, {}, {}
local seq = 0
local frame = 0

local function learn(entry, kinds)
    local list = patterns[entry.key]
    if not list then
        list = {}
        patterns[entry.key] = list
    end
    if #list < MAX_PATTERNS then
        list[#list + 1] = kinds
    else
        list[below(MAX_PATTERNS) + 1] = kinds
    end
end

local function record(entry, ok)
    called = called + 1
    reached[entry.key] = true
    if ok then
        accepted = accepted + 1
        if not reachedOk[entry.key] then
            log("R " .. entry.key)
        end
        reachedOk[entry.key] = true
        classesOk[entry.key:match("^[^.]+")] = true
    end
end

local function keepResults(...)
    for i = 1, select("#", ...) do
        local value = select(i, ...)
        if type(value) == "userdata" and not idOf(value) and not isNull(value) then
            log(format("= %d %d", seq, addToPool(value)))
        end
    end
end

-- Whether a method was accepted with its class table (a static function) or an object.
local acceptedSelf = {}

-- The receiver of a method: an object of its class or the class table itself, as it was
-- accepted before, sometimes the other, another object or nothing at all.
local function receiverFor(entry)
    if not entry.class then
        return nil, nil
    end
    local roll = below(20)
    if roll == 0 then
        return nil, "N"
    elseif roll == 1 and #order > 0 then
        local id = pick(order)
        return pool[id], "o" .. id
    end
    local id = objectOf(entry.class)
    local wantsClass = acceptedSelf[entry.key]
    if wantsClass == nil then
        wantsClass = roll < 8
    elseif roll < 4 then
        wantsClass = not wantsClass
    end
    if id and not wantsClass then
        return pool[id], "o" .. id
    end
    return entry.class, "K" .. classNames[entry.class]
end

-- Makes one call, logged first; whether it was accepted, its error, and the kinds it used.
local function attempt(entry, self, selfToken, kinds)
    local args, tokens, used = {}, {}, {}
    for i, kind in ipairs(kinds) do
        local value, token = valueOf(kind)
        args[i] = value
        tokens[i] = token
        used[i] = kindOf(value)
    end
    if not mayCall(entry.key, args) then
        return false, nil, used
    end
    seq = seq + 1
    local head = format("C %d %d %s", seq, frame, entry.key)
    if selfToken then
        head = head .. " " .. selfToken
    end
    log(head .. (#tokens > 0 and " " .. table.concat(tokens, " ") or ""))
    local n = #kinds
    local results
    if selfToken then
        results = {pcall(entry.fn, self, unpack(args, 1, n))}
    else
        results = {pcall(entry.fn, unpack(args, 1, n))}
    end
    local ok = results[1]
    record(entry, ok)
    if not ok then
        return false, results[2], used
    end
    countScenes(entry.key)
    learn(entry, used)
    if selfToken then
        acceptedSelf[entry.key] = self == entry.class
    end
    keepResults(unpack(results, 2, table.maxn(results)))
    return true, nil, used
end

-- The kind a binding's refusal asks for: "argument #2 is 'number'; 'CCNode' expected."
local EXPECTED_KINDS = {
    number = "number", string = "string", boolean = "boolean", table = "table", ["function"] = "function",
    LUA_FUNCTION = "function", LUA_TABLE = "table", LUA_STRING = "string", LUA_NUMBER = "number",
}

local function expectation(err)
    local position, wanted = tostring(err):match("argument #(%d+) is '[^']*'; '([^']*)' expected")
    if not position then
        return nil
    end
    wanted = wanted:gsub("^const ", "")
    if wanted == "[no object]" then
        return tonumber(position), false
    end
    if EXPECTED_KINDS[wanted] then
        return tonumber(position), EXPECTED_KINDS[wanted]
    end
    if classes[wanted] then
        return tonumber(position), "@" .. wanted
    end
    return tonumber(position), "userdata"
end

-- Calls the function, and again (up to MAX_ATTEMPTS times) with the arguments its refusals
-- ask for: a learned signature is called with fresh values after that.
local function callEntry(entry)
    local self, selfToken = receiverFor(entry)
    local kinds
    local learned = patterns[entry.key]
    if learned and chance(75) then
        kinds = pick(learned)
    else
        kinds = {}
        for i = 1, below(MAX_ARGS + 1) do
            kinds[i] = pick(KINDS)
        end
    end
    local made = 0
    while made < MAX_ATTEMPTS do
        made = made + 1
        local ok, err = attempt(entry, self, selfToken, kinds)
        if ok then
            break
        end
        local position, wanted = expectation(err)
        if not position then
            break
        end
        -- Arguments count from 1 after the receiver.
        local index = selfToken and position - 1 or position
        if index < 1 then
            -- The receiver was refused: a static function wants its class, a method an object.
            acceptedSelf[entry.key] = not (self == entry.class)
            self, selfToken = receiverFor(entry)
        else
            local fixed = {}
            for i = 1, math.min(#kinds, index - 1) do
                fixed[i] = kinds[i]
            end
            for i = #fixed + 1, index - 1 do
                fixed[i] = "nil"
            end
            if wanted then
                fixed[index] = wanted
                for i = index + 1, #kinds do
                    fixed[i] = kinds[i]
                end
            end
            kinds = fixed
        end
    end
    return made
end

-- Constructors by class, and the classes derived from each class (itself included).
local constructors = {}
local derived = {}

local function listConstructors()
    for _, entry in ipairs(functions) do
        local name = entry.name
        if entry.class and (name:match("^create") or name:match("^shared") or name == "new" or name == "node") then
            constructors[entry.class] = constructors[entry.class] or {}
            table.insert(constructors[entry.class], entry)
        end
    end
    for _, class in pairs(classes) do
        local base = class
        local guard = 0
        while base and guard < 64 do
            derived[base] = derived[base] or {}
            table.insert(derived[base], class)
            base = getmetatable(base)
            guard = guard + 1
        end
    end
    for _, list in pairs(derived) do
        table.sort(list, function(a, b) return classNames[a] < classNames[b] end)
    end
end

makeObjectOf = function(class)
    local candidates = {}
    for _, sub in ipairs(derived[class] or {}) do
        for _, entry in ipairs(constructors[sub] or {}) do
            candidates[#candidates + 1] = entry
        end
    end
    if #candidates > 0 then
        callEntry(pick(candidates))
    end
end

local function structuralEntry()
    local entries = byName[pick(STRUCTURAL)]
    if not entries then
        return nil
    end
    return pick(entries)
end

local function oneCall()
    local entry
    if chance(config.structuralPercent) then
        entry = structuralEntry()
    end
    entry = entry or pick(functions)
    return callEntry(entry)
end

-- ---- shapes past the bound functions: finalizers that keep objects, a value's fields, views
-- kept by their values, chains of finalizers, fan-outs of finalizers, the collector's pace, and (with --internals)
-- writes to tolua's own fields of class tables and a script's own calls of a class's __gc and
-- .collector. Each is a function of the list, logged
-- and replayed as a call ("shape.<name>"), its choices numbers, so a log replays it.

-- A whole number from 0 below n out of any number a call was given.
local function choice(value, n)
    if type(value) ~= "number" or value ~= value or value == 1 / 0 or value == -1 / 0 then
        return 0
    end
    return floor(math.abs(value)) % n
end

local function removeFromPool(id)
    pool[id] = nil
    local kept = {}
    for _, other in ipairs(order) do
        if other ~= id then
            kept[#kept + 1] = other
        end
    end
    order = kept
end

-- What a finalizer does with the object it kept, by kind: puts it back where it was, and
-- calls it, lets go of it, raises, or keeps itself going with a new proxy.
local FINALIZER_KINDS = 5

local function makeFinalizer(object, id, kind)
    local function finalizer()
        log(format("K %d %d", id, kind))
        addToPool(object, id)
        if kind == 1 then
            callMethod(object, "removeFromParentAndCleanup", true)
            callMethod(object, "getTag")
        elseif kind == 2 then
            callMethod(object, "release")
        elseif kind == 3 then
            error("fuzz finalizer raises")
        elseif kind == 4 then
            local again = newproxy(true)
            getmetatable(again).__gc = makeFinalizer(object, id, 0)
        end
    end
    return finalizer
end

-- The object leaves the pool, kept only by a proxy whose finalizer brings it back: Lua finds
-- both unreachable in one cycle, whatever else holds the object.
local function keepInFinalizer(object, kind)
    local id = idOf(object)
    if not id then
        return
    end
    removeFromPool(id)
    local proxy = newproxy(true)
    getmetatable(proxy).__gc = makeFinalizer(object, id, choice(kind, FINALIZER_KINDS))
end

local function collect(how)
    local what = choice(how, 3)
    if what == 0 then
        collectgarbage("collect")
    elseif what == 1 then
        collectgarbage("step", 0)
    else
        local junk = {}
        for i = 1, 2000 do
            junk[i] = {i}
        end
    end
end

-- The names of the property getters of the value's class and its bases, in order.
local function fieldNames(value)
    local names, seen = {}, {}
    local mt = getmetatable(value)
    local guard = 0
    while type(mt) == "table" and guard < 64 do
        local getters = rawget(mt, ".get")
        if type(getters) == "table" then
            for name in pairs(getters) do
                if type(name) == "string" and not seen[name] then
                    seen[name] = true
                    names[#names + 1] = name
                end
            end
        end
        mt = getmetatable(mt)
        guard = guard + 1
    end
    table.sort(names)
    return names
end

-- A field of the value: views into it (rect.origin, a quad's corners) join the pool.
local function readView(value, which)
    local names = fieldNames(value)
    if #names == 0 then
        return nil
    end
    return value[names[choice(which, #names) + 1]]
end

-- A view kept by its own value: in the value's peer (r.sizeView = r.size), with the value in
-- the view's peer too, or in a peer given to the view. The script lets go of both at once
-- unless the view joins the pool.
local function keepViewOnValue(value, which, how)
    local view = readView(value, which)
    if type(view) ~= "userdata" then
        return nil
    end
    local kind = choice(how, 4)
    value.fuzzView = view
    if kind == 1 then
        view.fuzzValue = value
    elseif kind == 2 then
        tolua.setpeer(view, {fuzzValue = value})
    elseif kind == 3 then
        return view
    end
end

-- A finalizer that makes its successor: with a full collection in it (each run finalizing the
-- next at once, the chain the host ends), with two successors, or only waiting for the next
-- cycle. Most chains end by themselves after a few links: a chain of full collections is slow.
local CHAIN_KINDS = 16
local function chainFinalizers(how, links)
    local kind = choice(how, CHAIN_KINDS)
    local left = kind == 0 and 1e9 or choice(links, 8)
    local function make()
        local p = newproxy(true)
        getmetatable(p).__gc = function()
            left = left - 1
            if left < 0 then
                return
            end
            make()
            if kind % 3 == 1 then
                make()
            end
            if kind % 3 ~= 2 then
                collectgarbage()
            end
        end
    end
    make()
end

-- A finalizer that makes many temporaries with finalizers of their own, wide and shallow (each
-- temporary makes one more, or none), with a full collection in it or without. The host runs
-- every one of them, if not in that call then in the calls after: before the next fan-out
-- the driver collects until the last one's finalizers all ran, and says so in an "X" line (a
-- finding) when they did not.
local FAN_OUT_WIDEST = 2000
local FAN_OUT_COLLECTIONS = 64
local fanOut
local function checkFanOut()
    if not fanOut then
        return
    end
    for _ = 1, FAN_OUT_COLLECTIONS do
        if fanOut.ran == fanOut.made then
            break
        end
        collectgarbage()
    end
    if fanOut.ran ~= fanOut.made then
        log(format("X fan-out of frame %d: %d of %d finalizers ran", fanOut.frame, fanOut.ran, fanOut.made))
    end
    fanOut = nil
end

local function fanOutFinalizers(width, how)
    checkFanOut()
    local kind = choice(how, 4)
    local count = choice(width, FAN_OUT_WIDEST) + 1
    local record = {made = 1, ran = 0, frame = frame}
    fanOut = record
    local function temporary(deeper)
        record.made = record.made + 1
        local t = newproxy(true)
        getmetatable(t).__gc = function()
            record.ran = record.ran + 1
            if deeper then
                temporary(false)
            end
        end
    end
    local root = newproxy(true)
    getmetatable(root).__gc = function()
        record.ran = record.ran + 1
        for _ = 1, count do
            temporary(kind % 2 == 1)
        end
        if kind >= 2 then
            collectgarbage()
        end
    end
end

local CLASS_FIELDS = {
    "tolua_ubox", ".collector", ".get", ".set", ".call", "__index", "__newindex", "__gc", "__call",
    "__add", "__eq", "__lt", "__le", "tolua_super",
}
local FIELD_VALUES = 9
local written = {}  -- {class, field, original}
local classList

local function classByNumber(n)
    if not classList then
        classList = {}
        for _, name in ipairs((function()
            local names = {}
            for name in pairs(classes) do names[#names + 1] = name end
            table.sort(names)
            return names
        end)()) do
            classList[#classList + 1] = classes[name]
        end
    end
    return classList[choice(n, #classList) + 1]
end

local function fieldValue(kind, field, other)
    if kind == 0 then
        return nil
    elseif kind == 1 then
        return 5
    elseif kind == 2 then
        return "x"
    elseif kind == 3 then
        return {}
    elseif kind == 4 then
        return rawget(other, field)
    elseif kind == 5 then
        return function() error("fuzz field raises") end
    elseif kind == 6 then
        return function() end
    elseif kind == 7 then
        return #order > 0 and pool[order[1]] or nil
    end
    return other
end

-- Writes one of tolua's fields of a class table, by assignment or rawset.
local function writeClassField(which, field, kind, raw)
    local class = classByNumber(which)
    local name = CLASS_FIELDS[choice(field, #CLASS_FIELDS) + 1]
    local value = fieldValue(choice(kind, FIELD_VALUES), name, classByNumber(choice(which, 1e6) + 1))
    written[#written + 1] = {class, name, rawget(class, name)}
    if choice(raw, 2) == 1 then
        rawset(class, name, value)
    else
        class[name] = value
    end
end

-- Puts back what a write took, so the calls after it reach the class again.
local function restoreClassField(which)
    if #written == 0 then
        return
    end
    local entry = table.remove(written, choice(which, #written) + 1)
    rawset(entry[1], entry[2], entry[3])
end

-- The class's own __gc (none) and .collector, called by the script on the value.
local function callCollectors(value)
    local mt = getmetatable(value)
    if type(mt) ~= "table" then
        return
    end
    local gc, collector = rawget(mt, "__gc"), rawget(mt, ".collector")
    if type(gc) == "function" then
        gc(value)
    end
    if type(collector) == "function" then
        collector(value)
    end
end

local function addShape(name, fn, kinds)
    local key = "shape." .. name
    local entry = {key = key, name = name, fn = fn}
    functions[#functions + 1] = entry
    byName[name] = byName[name] or {}
    table.insert(byName[name], entry)
    patterns[key] = {kinds}
    STRUCTURAL[#STRUCTURAL + 1] = name
end

local function addShapes()
    addShape("keepInFinalizer", keepInFinalizer, {"userdata", "number"})
    addShape("collect", collect, {"number"})
    addShape("readView", readView, {"userdata", "number"})
    addShape("keepViewOnValue", keepViewOnValue, {"userdata", "number", "number"})
    addShape("chainFinalizers", chainFinalizers, {"number", "number"})
    addShape("fanOutFinalizers", fanOutFinalizers, {"number", "number"})
    if config.internals then
        addShape("writeClassField", writeClassField, {"number", "number", "number", "number"})
        addShape("restoreClassField", restoreClassField, {"number"})
        addShape("callCollectors", callCollectors, {"userdata"})
    end
end

-- ---- replay

local entriesByKey = {}

local function decode(token)
    local tag, rest = token:sub(1, 1), token:sub(2)
    if tag == "N" then
        return nil
    elseif tag == "b" then
        return rest == "1"
    elseif tag == "n" then
        return tonumber(rest) or (rest == "nan" and 0 / 0) or (rest == "-nan" and 0 / 0) or (rest == "inf" and 1 / 0) or (rest == "-inf" and -1 / 0)
    elseif tag == "s" then
        return unhex(rest)
    elseif tag == "h" then
        local kind, id = rest:match("^(%d+)%.?(%d*)$")
        return makeHandler(tonumber(kind), tonumber(id))
    elseif tag == "t" then
        return makeTable(tonumber(rest))
    elseif tag == "K" then
        return classes[rest]
    elseif tag == "o" then
        return pool[tonumber(rest)]
    end
end

local replayLines = config.replay
local replayAt = 1
-- The new objects the last call gave, in order, for its "=" lines.
local replayResults = {}
local replayResultAt = 1

local function replayFrame()
    while replayAt <= #replayLines do
        local line = replayLines[replayAt]
        local tokens = {}
        for token in line:gmatch("%S+") do
            tokens[#tokens + 1] = token
        end
        if tokens[1] == "C" then
            if tonumber(tokens[3]) > frame then
                return
            end
            local entry = entriesByKey[tokens[4]]
            replayResults, replayResultAt = {}, 1
            if entry then
                log(line)
                local args, n = {}, 0
                for i = 5, #tokens do
                    n = n + 1
                    args[n] = decode(tokens[i])
                end
                local results = {pcall(entry.fn, unpack(args, 1, n))}
                record(entry, results[1])
                if results[1] then
                    countScenes(entry.key)
                end
                for i = 2, results[1] and table.maxn(results) or 0 do
                    local value = results[i]
                    if type(value) == "userdata" and not idOf(value) and not isNull(value) then
                        replayResults[#replayResults + 1] = value
                    end
                end
            end
        elseif tokens[1] == "=" then
            local value = replayResults[replayResultAt]
            replayResultAt = replayResultAt + 1
            if value then
                log(line)
                addToPool(value, tonumber(tokens[3]))
            end
        end
        replayAt = replayAt + 1
    end
end

-- ---- the run

local function summary()
    local functionsReached, functionsOk, classesReached = 0, 0, 0
    for _ in pairs(reached) do
        functionsReached = functionsReached + 1
    end
    for _ in pairs(reachedOk) do
        functionsOk = functionsOk + 1
    end
    for _ in pairs(classesOk) do
        classesReached = classesReached + 1
    end
    log(format("S %d %d %d %d %d %d", frame, called, accepted, classesReached, functionsReached, functionsOk))
end

-- Errors of handlers the engine called (some raise on purpose) and of this driver.
function __G__TRACKBACK__(message)
    log("E " .. tostring(message):gsub("\n", " "))
end

local director = CCDirector:sharedDirector()

local function startScene()
    local scene = CCScene:create()
    local layer = CCLayer:create()
    scene:addChild(layer)
    director:runWithScene(scene)
    for _, object in ipairs({director, director:getScheduler(), director:getActionManager(), scene, layer,
                             CCFileUtils:sharedFileUtils()}) do
        addToPool(object)
    end
end

local function tick()
    frame = frame + 1
    -- A crash after a frame's last call and before the next "F" came in the engine's own
    -- work of that frame (its actions, timers, drawing), not in the call.
    log("F " .. frame)
    prunePool()
    if config.mode == "replay" then
        replayFrame()
    else
        local made = 0
        while made < config.callsPerFrame do
            made = made + math.max(oneCall(), 1)
        end
    end
    -- The client ends after its last frame: say where the run got before it.
    if frame % SUMMARY_EVERY == 0 or frame >= config.frames - 1 then
        summary()
    end
end

listClient()
addShapes()
listConstructors()
for _, entry in ipairs(functions) do
    entriesByKey[entry.key] = entry
end
log(format("L %d classes %d functions seed %d", (function()
    local n = 0
    for _ in pairs(classes) do n = n + 1 end
    return n
end)(), #functions, config.seed))
startScene()
driverEntry = director:getScheduler():scheduleScriptFunc(tick, 0, false)
