// The page's side of the game: the save folder on the browser's lasting storage (IndexedDB),
// one tab at a time on it, and the page's messages.
(function () {
  var SAVE_DIR = '/save';
  var LOCK_NAME = 'cairnfolds-save';
  var releaseSave = function () {};
  var haveStorage = typeof indexedDB !== 'undefined' && !!indexedDB;

  function overlay(title, text, buttons) {
    var box = document.getElementById('message');
    if (!box) return;
    box.querySelector('h1').textContent = title;
    box.querySelector('p').textContent = text || '';
    var row = box.querySelector('.buttons');
    row.textContent = '';
    (buttons || []).forEach(function (b) {
      var el = document.createElement('button');
      el.textContent = b.label;
      el.addEventListener('click', function (e) {
        e.stopPropagation();
        b.action();
      });
      row.appendChild(el);
    });
    box.hidden = false;
  }
  function hideOverlay() {
    var box = document.getElementById('message');
    if (box) box.hidden = true;
  }

  // Said once: the game goes on, but what is played may not be kept.
  var storageWarned = false;
  function storageFailed(what, err) {
    Module.printErr('cairnfolds: the saved progress ' + what + ' the browser storage (IndexedDB): ' + err);
    if (storageWarned) return;
    storageWarned = true;
    overlay('Progress cannot be saved', 'The saved progress ' + what + ' this browser\'s storage (' + err +
            '), so what is played now may not be kept. Private windows and blocked site data do this.',
            [{ label: 'Play on', action: hideOverlay }]);
  }

  // The last lines the program wrote to its log, to show when it cannot start.
  var lastErrors = [];
  var printErr = Module.printErr || function (t) { console.error(t); };
  Module.printErr = function (text) {
    lastErrors.push(text);
    if (lastErrors.length > 6) lastErrors.shift();
    printErr(text);
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(SAVE_DIR);
    // Without IndexedDB at all the save folder stays in memory, for this visit only.
    if (haveStorage) FS.mount(IDBFS, {}, SAVE_DIR);
    addRunDependency('cairnfolds-save');
    var loaded = false, locked = false;
    function ready() {
      if (loaded && locked) removeRunDependency('cairnfolds-save');
    }
    // A second tab playing the same save would overwrite one tab's progress with the other's,
    // so the save belongs to the first tab until it closes.
    if (navigator.locks) {
      navigator.locks.request(LOCK_NAME, { ifAvailable: true }, function (lock) {
        locked = true;
        if (!lock) {
          Module.cairnfoldsSaveInUse = true;
          overlay('Cairnfolds is already open',
                  'The game is already being played in another tab or window of this browser. ' +
                  'Close this one and go on there, or close that one and reload this page.');
          ready();
          return;
        }
        ready();
        // Held while the page is open, or until the player leaves the game.
        return new Promise(function (resolve) { releaseSave = resolve; });
      });
    } else {
      locked = true;
    }
    if (!haveStorage) {
      storageFailed('cannot be kept in', 'it has no IndexedDB');
      loaded = true;
      ready();
    } else {
      FS.syncfs(true, function (err) {
        if (err) storageFailed('cannot be read from', err);
        loaded = true;
        ready();
      });
    }
    // Asks the browser not to clear the save when it runs short of space.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  });

  // Written through after every change the store reports: at the end of the frame that made
  // it, before the frame is shown, so a closed tab loses nothing that was on screen as saved.
  var changed = false, syncing = false, settledWaiters = [];
  Module.cairnfoldsSaveChanged = function () { changed = true; };
  Module.cairnfoldsSyncSaveIfChanged = function () {
    if (!haveStorage) changed = false;
    if (!changed || syncing) return;
    changed = false;
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) storageFailed('cannot be written to', err);
      if (changed) Module.cairnfoldsSyncSaveIfChanged();
      if (!changed && !syncing) settledWaiters.splice(0).forEach(function (f) { f(); });
    });
  };
  // Resolves once every change so far is in the browser storage.
  Module.cairnfoldsSaveSettled = function () {
    return new Promise(function (resolve) {
      if (!changed && !syncing) resolve();
      else {
        settledWaiters.push(resolve);
        Module.cairnfoldsSyncSaveIfChanged();
      }
    });
  };

  window.addEventListener('resize', function () {
    if (Module._cairnfolds_fit_page) Module._cairnfolds_fit_page();
  });

  Module.cairnfoldsMenuShown = function () {
    window.addEventListener('resize', function () {
    if (Module._cairnfolds_fit_page) Module._cairnfolds_fit_page();
  });

  Module.cairnfoldsMenuShownAt = performance.now();
    console.log('cairnfolds: first main-menu frame ' + Math.round(Module.cairnfoldsMenuShownAt) +
                ' ms after the page was opened');
  };
  Module.cairnfoldsAskLeave = function () {
    overlay('Leave the game?', 'Your progress is saved.', [
      { label: 'Stay', action: hideOverlay },
      { label: 'Leave', action: function () { hideOverlay(); Module._cairnfolds_leave(); } },
    ]);
  };
  Module.cairnfoldsEnded = function () {
    Module.cairnfoldsSaveSettled().then(function () {
      releaseSave();
      overlay('You have left the game', 'Your progress is saved. Reload the page to play again.');
    });
  };
  Module.cairnfoldsFailed = function () {
    if (Module.cairnfoldsSaveInUse) return;
    overlay('Cairnfolds cannot start', lastErrors.join('\n'));
  };
  Module.cairnfoldsScriptDone = function () { Module.cairnfoldsScriptEnded = true; };
  Module.cairnfoldsTestReady = function () {};
})();
