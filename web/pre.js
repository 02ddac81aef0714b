// Runs before the program: the save folder lives in the browser's persistent storage
// (IndexedDB), read back before main starts and written back whenever the program has
// written or renamed a file in it, so the settings survive a reload.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    var saveRoot = "/save";
    FS.mkdir(saveRoot);
    FS.mount(IDBFS, {}, saveRoot);
    // The host's writable folder is $XDG_DATA_HOME/dicebowl.
    ENV.XDG_DATA_HOME = saveRoot;
    addRunDependency("save-load");
    FS.syncfs(true, function(error) {
        if (error) console.warn("save: cannot read the browser storage: " + error);
        removeRunDependency("save-load");
    });

    var syncing = false, again = false, scheduled = false;
    function sync() {
        scheduled = false;
        if (syncing) { again = true; return; }
        syncing = true;
        FS.syncfs(false, function(error) {
            syncing = false;
            if (error) console.warn("save: cannot write the browser storage: " + error);
            Module.saveSyncs = (Module.saveSyncs || 0) + 1;
            if (again) { again = false; sync(); }
        });
    }
    // After the current call returns, so that a save written to a temporary file and then
    // renamed over the old one is stored once, whole.
    function schedule(path) {
        if (scheduled || !path || path.indexOf(saveRoot + "/") !== 0) return;
        scheduled = true;
        setTimeout(sync, 0);
    }
    var close = FS.close;
    FS.close = function(stream) {
        var path = stream && stream.path, writing = stream && (stream.flags & 3) !== 0;
        var result = close.apply(this, arguments);
        if (writing) schedule(path);
        return result;
    };
    var rename = FS.rename;
    FS.rename = function(from, to) {
        var result = rename.apply(this, arguments);
        schedule(to);
        return result;
    };
    var unlink = FS.unlink;
    FS.unlink = function(path) {
        var result = unlink.apply(this, arguments);
        schedule(path);
        return result;
    };
});
