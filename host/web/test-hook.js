// Test builds only: window.cairnfoldsTest lets a browser test replay an input script frame for
// frame, read the frames it saved and the store's values, and wait for the save to be written.
Module.cairnfoldsTestReady = function () {
  window.cairnfoldsTest = {
    // 0 when the game started; the script is a file in the page's memory.
    start: function (seed, scriptText) {
      FS.writeFile('/visit.txt', scriptText);
      return ccall('cairnfolds_test_start', 'number', ['number', 'string'], [seed >>> 0, '/visit.txt']);
    },
    ended: function () { return !!Module.cairnfoldsScriptEnded; },
    saveInUse: function () { return !!Module.cairnfoldsSaveInUse; },
    // A file of the page's memory (a script's screenshot), as base64.
    readFile: function (path) {
      var bytes = FS.readFile(path), text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
    saved: function (key) {
      var p = ccall('cairnfolds_test_saved', 'number', ['string'], [key]);
      if (!p) return null;
      var value = UTF8ToString(p);
      _free(p);
      return value;
    },
    // The running scene as JSON, as a script's dump writes it.
    scene: function () {
      if (ccall('cairnfolds_test_dump', 'number', ['string'], ['/scene.json']) !== 0) return null;
      return JSON.parse(FS.readFile('/scene.json', { encoding: 'utf8' }));
    },
    // Whether the game's scenes move (not in the background).
    running: function () { return { moving: !!ccall('cairnfolds_test_moving', 'number', [], []) }; },
    renderer: function () { return ccall('cairnfolds_test_renderer', 'string', [], []); },
    settled: function () { return Module.cairnfoldsSaveSettled(); },
    menuShownAt: function () { return Module.cairnfoldsMenuShownAt || null; },
  };
};
