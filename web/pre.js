// Runs before the program: the save folder keeps its files in the browser's local storage for
// the page, so the settings survive a reload. The files are written through at once, while the
// program closes or renames them: the game saves when the page is hidden, which is also what
// happens as the page unloads, and only a synchronous store still takes a write then (an
// IndexedDB sync needs round trips that an unloading page never gets back).
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    var saveRoot = "/save";
    var prefix = "dicebowl:" + saveRoot + "/";
    var storage = null;
    try {
        storage = window.localStorage;
        storage.getItem(prefix);
    } catch (e) {
        storage = null;
        console.warn("save: the browser keeps no local storage for this page; settings last until it closes");
    }
    FS.mkdir(saveRoot);
    // The host's writable folder is $XDG_DATA_HOME/dicebowl.
    ENV.XDG_DATA_HOME = saveRoot;
    Module.saveWrites = 0;

    function encode(bytes) {
        var text = "";
        for (var i = 0; i < bytes.length; i += 0x8000) {
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return btoa(text);
    }
    function decode(text) {
        var raw = atob(text), bytes = new Uint8Array(raw.length);
        for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
        return bytes;
    }
    function inside(path) {
        return typeof path === "string" && path.indexOf(saveRoot + "/") === 0 && path.indexOf("/../") < 0;
    }

    // Back into the file system, before main runs.
    if (storage) {
        for (var i = 0; i < storage.length; ++i) {
            var key = storage.key(i);
            if (!key || key.indexOf(prefix) !== 0) continue;
            var path = saveRoot + "/" + key.substring(prefix.length);
            if (!inside(path)) continue;
            try {
                FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
                FS.writeFile(path, decode(storage.getItem(key)));
            } catch (e) {
                console.warn("save: cannot restore " + path + ": " + e);
            }
        }
    }

    var storing = false;
    function store(path) {
        if (!storage || storing || !inside(path)) return;
        storing = true;
        var key = prefix + path.substring(saveRoot.length + 1);
        try {
            var node = FS.analyzePath(path);
            if (node.exists && FS.isFile(node.object.mode)) {
                storage.setItem(key, encode(FS.readFile(path)));
            } else {
                storage.removeItem(key);
            }
            Module.saveWrites++;
        } catch (e) {
            console.warn("save: cannot keep " + path + " in the browser storage: " + e);
        } finally {
            storing = false;
        }
    }
    var close = FS.close;
    FS.close = function(stream) {
        var path = stream && stream.path, writing = stream && (stream.flags & 3) !== 0;
        var result = close.apply(this, arguments);
        if (writing) store(path);
        return result;
    };
    var rename = FS.rename;
    FS.rename = function(from, to) {
        var result = rename.apply(this, arguments);
        store(from);
        store(to);
        return result;
    };
    var unlink = FS.unlink;
    FS.unlink = function(path) {
        var result = unlink.apply(this, arguments);
        store(path);
        return result;
    };
});
