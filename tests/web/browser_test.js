// The web page in a real browser: Debian's Chromium, headless, driven by Playwright's driver.
//   node browser_test.js --measure PAGE_DIR                 time the page to its first main-menu frame
//   node browser_test.js --test PAGE_DIR DESKTOP_PROGRAM    the browser test (below)
// The test serves PAGE_DIR on the loopback address, plays tests/web/visit.txt on the test page
// and in the desktop program headless (same seed), compares their frames, reloads the page and
// finds the save again, and checks the second tab, the leave question and the page's fit.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');

const SEED = 3;
const here = __dirname;
let failures = 0, passes = 0;

function check(ok, what, detail) {
  if (ok) passes++;
  else failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch (e) {}
    }
  }
  throw new Error('no chromium on the PATH (install Debian\'s chromium, or set CHROMIUM)');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve(root) {
  const server = http.createServer((req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function launch(userDataDir, options = {}) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync',
                // As a browser on a desktop does: a page plays sound only after a gesture.
                '--autoplay-policy=document-user-activation-required'];
  return chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(), headless: true, args,
    viewport: { width: 480, height: 800 }, deviceScaleFactor: 1, ...options,
  });
}

// How far two same-sized pictures are apart (colour channels, 0..255). WebGL filters stretched
// pictures linearly where the desktop's software renderer takes the nearest texel, and the two
// place edges by slightly different rules; either way a pixel's colour lies between the colours
// around the same spot in the other picture. So a pixel counts as off only when one of its
// channels lies outside the range of that channel over the other picture's pixels within one
// pixel of it (both ways round); anything beyond that is a different frame.
function compare(a, b) {
  if (a.width !== b.width || a.height !== b.height)
    return { sizeDiffers: true, text: `${a.width}x${a.height} against ${b.width}x${b.height}` };
  const w = a.width, h = a.height, n = w * h;
  const outside = (p, q, x, y) => {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      let lo = 255, hi = 0;
      for (let v = Math.max(0, y - 1); v <= Math.min(h - 1, y + 1); v++)
        for (let u = Math.max(0, x - 1); u <= Math.min(w - 1, x + 1); u++) {
          const t = q.data[(v * w + u) * 4 + c];
          lo = Math.min(lo, t);
          hi = Math.max(hi, t);
        }
      const t = p.data[(y * w + x) * 4 + c];
      worst = Math.max(worst, lo - t, t - hi);
    }
    return worst;
  };
  let sum = 0, off = 0;
  const diff = new PNG({ width: w, height: h });
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 4;
      let d = 0;
      for (let c = 0; c < 3; c++) d = Math.max(d, Math.abs(a.data[i + c] - b.data[i + c]));
      sum += d;
      const o = d > NEAR ? Math.max(outside(a, b, x, y), outside(b, a, x, y)) : 0;
      if (o > NEAR) off++;
      diff.data[i] = Math.min(255, o * 4);
      diff.data[i + 1] = diff.data[i + 2] = Math.min(255, d * 2);
      diff.data[i + 3] = 255;
    }
  return { mean: sum / n, offShare: off / n, diff,
           text: `mean difference ${(sum / n).toFixed(3)}, ${(100 * off / n).toFixed(3)} % of pixels off by more than ${NEAR} ` +
                 `from the colours around them` };
}

const NEAR = 24, MAX_MEAN = 2, MAX_OFF_SHARE = 0.0005;
function sameFrame(what, webPng, deskPng, outDir) {
  const r = compare(PNG.sync.read(webPng), PNG.sync.read(deskPng));
  const ok = !r.sizeDiffers && r.mean <= MAX_MEAN && r.offShare <= MAX_OFF_SHARE;
  if (r.diff) fs.writeFileSync(path.join(outDir, `diff-${what.replace(/\W+/g, '-')}.png`), PNG.sync.write(r.diff));
  check(ok, `${what} matches the desktop's frame`, r.text);
}

async function openTestPage(context, url) {
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') console.log(`  [page] ${m.text()}`); });
  page.on('pageerror', (e) => console.log(`  [page error] ${e.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.cairnfoldsTest, null, { timeout: 60000 });
  return page;
}

// The player's page (not the test page), once its main menu is up; the wait is for its log line,
// as the driver's evaluations would count as gestures.
async function openPlayerPage(context, server, beforeLoad) {
  const page = await context.newPage();
  if (beforeLoad) await page.addInitScript(beforeLoad);
  const menu = page.waitForEvent('console', { predicate: (m) => m.text().includes('first main-menu frame'), timeout: 60000 });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await menu.catch(() => {});
  return page;
}

async function playScript(page, script, timeoutMs) {
  const started = await page.evaluate(([seed, text]) => window.cairnfoldsTest.start(seed, text), [SEED, script]);
  if (started !== 0) return started;
  await page.waitForFunction(() => window.cairnfoldsTest.ended(), null, { timeout: timeoutMs, polling: 100 });
  return 0;
}

async function readPageFile(page, file) {
  return Buffer.from(await page.evaluate((f) => window.cairnfoldsTest.readFile(f), file), 'base64');
}

async function runTest(pageDir, desktop) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cairnfolds-web-'));
  desktop = path.resolve(desktop);
  const visit = fs.readFileSync(path.join(here, 'visit.txt'), 'utf8');
  const shots = [...visit.matchAll(/^at \S+ screenshot (\S+)/gm)].map((m) => m[1]);

  // The desktop's frames of the same visit, headless.
  fs.mkdirSync(path.join(work, 'desktop'));
  execFileSync(desktop, ['--headless', '--seed', String(SEED), '--save-dir', path.join(work, 'desktop', 'save'),
                         '--script', path.join(here, 'visit.txt'), '--screenshot', 'last.png'],
               { cwd: path.join(work, 'desktop'), stdio: ['ignore', 'ignore', 'pipe'] });

  const server = await serve(path.resolve(pageDir));
  const url = `http://127.0.0.1:${server.address().port}/test/`;
  const context = await launch(path.join(work, 'profile'));
  try {
    const page = await openTestPage(context, url);
    check((await playScript(page, visit, 180000)) === 0, 'the test page plays the visit');
    const renderer = await page.evaluate(() => window.cairnfoldsTest.renderer());
    check(renderer === 'opengles2', 'the page draws through WebGL', `SDL's renderer is '${renderer}'`);
    // What the browser shows: the canvas as the page's screenshot.
    const shown = await page.locator('canvas').screenshot();
    fs.writeFileSync(path.join(work, 'web-last.png'), shown);
    sameFrame('the page\'s last frame on screen', shown, fs.readFileSync(path.join(work, 'desktop', 'last.png')), work);
    for (const shot of shots) {
      const web = await readPageFile(page, '/' + shot);
      fs.writeFileSync(path.join(work, 'web-' + shot), web);
      sameFrame(`the frame of '${shot}'`, web, fs.readFileSync(path.join(work, 'desktop', shot)), work);
    }

    // The save, written through to the browser's storage, is found again after a reload.
    const keys = ['FirstPlay', 'maxTime'];
    await page.evaluate(() => window.cairnfoldsTest.settled());
    const before = await page.evaluate((k) => k.map((key) => window.cairnfoldsTest.saved(key)), keys);
    check(before.every((v) => v !== null), 'the visit saved its progress', JSON.stringify(before));
    await page.reload();
    await page.waitForFunction(() => window.cairnfoldsTest, null, { timeout: 60000 });
    // Back on the main menu at 3 s; the game then goes on until the player leaves.
    const restarted = await page.evaluate(([seed]) => window.cairnfoldsTest.start(seed, 'at 3 back\nat 900 quit\n'), [SEED]);
    const after = await page.evaluate((k) => k.map((key) => window.cairnfoldsTest.saved(key)), keys);
    check(restarted === 0 && JSON.stringify(after) === JSON.stringify(before), 'a reload finds the save', JSON.stringify(after));

    // The exit question is the page's own "Leave the game?".
    const dialog = page.locator('#message');
    const asked = async () => {
      await dialog.waitFor({ state: 'visible', timeout: 30000 }).catch(() => {});
      return (await dialog.isVisible()) && (await dialog.locator('h1').textContent()) === 'Leave the game?';
    };
    check(await asked(), 'Back on the main menu asks "Leave the game?"');
    await dialog.getByRole('button', { name: 'Stay' }).click();
    check(!(await dialog.isVisible()), '"Stay" closes the question');

    // A second tab on the same save is refused while the first is open.
    const second = await openTestPage(context, url);
    const refused = await second.evaluate(([seed]) => window.cairnfoldsTest.start(seed, 'at 1 quit\n'), [SEED]);
    const note = await second.locator('#message h1').textContent();
    check(refused !== 0 && await second.locator('#message').isVisible() && note === 'Cairnfolds is already open',
          'a second tab on the same save is refused', `start gave ${refused}, the page says '${note}'`);
    await second.close();

    // The main menu's close button asks too; leaving closes the game as the phone's "yes"
    // does (its close writes the treasures' state) and says how to come back.
    await page.mouse.click(430, 750);
    check(await asked(), 'the close button asks "Leave the game?"');
    await dialog.getByRole('button', { name: 'Leave' }).click();
    await page.waitForFunction(() => document.querySelector('#message h1').textContent === 'You have left the game', null,
                               { timeout: 30000 }).catch(() => {});
    const left = await dialog.locator('h1').textContent();
    const closedSave = await page.evaluate(() => window.cairnfoldsTest.saved('goods_info0'));
    check(left === 'You have left the game' && closedSave !== null, '"Leave" closes the game and its save',
          `the page says '${left}', goods_info0 is ${closedSave}`);

    // The canvas keeps to 3 : 5 inside any window, and follows a resize.
    for (const [w, h, cw, ch] of [[1000, 700, 420, 700], [300, 900, 300, 500]]) {
      await page.setViewportSize({ width: w, height: h });
      await page.waitForFunction(([cw, ch]) => {
        const c = document.querySelector('canvas');
        return c.clientWidth === cw && c.clientHeight === ch;
      }, [cw, ch], { timeout: 5000 }).catch(() => {});
      const size = await page.evaluate(() => {
        const c = document.querySelector('canvas');
        return [c.clientWidth, c.clientHeight, c.width, c.height];
      });
      check(size[0] === cw && size[1] === ch && size[2] === cw && size[3] === ch,
            `in a ${w}x${h} window the canvas is ${cw}x${ch}`, `${size[0]}x${size[1]} (${size[2]}x${size[3]} pixels)`);
    }
  } finally {
    await context.close();
  }

  // A finger on a touch screen plays as the mouse does: a tap on Start opens the level choice.
  const touch = await launch(path.join(work, 'profile-touch'), { hasTouch: true });
  try {
    const page = await openTestPage(touch, url);
    await page.evaluate(([seed]) => window.cairnfoldsTest.start(seed, 'at 600 quit\n'), [SEED]);
    const frames = (scene) => {
      const out = [];
      const walk = (n) => { if (n.frame) out.push(n.frame); (n.children || []).forEach(walk); };
      if (scene) walk(scene);
      return out;
    };
    const showing = (name) => page.waitForFunction((f) => {
      const found = [];
      const walk = (n) => { if (n.frame === f) found.push(n); (n.children || []).forEach(walk); };
      const scene = window.cairnfoldsTest.scene();
      if (scene) walk(scene);
      return found.length > 0;
    }, name, { timeout: 30000, polling: 200 }).then(() => true, () => false);
    const menuUp = await showing('an_kaishi01.png');
    await page.waitForTimeout(1500);  // the Start button's entrance
    await page.touchscreen.tap(240, 400);
    const choiceUp = await showing('bg_xuanguan.png');
    check(menuUp && choiceUp, 'a touch on Start opens the level choice',
          choiceUp ? '' : `the scene shows ${frames(await page.evaluate(() => window.cairnfoldsTest.scene())).slice(0, 8).join(', ')}`);

    // A page put away (another tab, a minimised window) gets no frames: its game is sent to the
    // background (its scenes stop, and sound follows the focus it lost) as it goes, not when it
    // comes back; and it goes on when it does. (The test page's sound is silent: only the
    // scenes can be watched here.)
    const states = await page.evaluate(() => {
      const t = window.cairnfoldsTest;
      const put = (hidden) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
        window.dispatchEvent(new FocusEvent(hidden ? 'blur' : 'focus'));
        document.dispatchEvent(new Event('visibilitychange'));
        return t.running().moving;
      };
      return [t.running().moving, put(true), put(false)];
    });
    check(JSON.stringify(states) === '[true,false,true]', 'a page put away stops its game at once, and it goes on when it comes back',
          `moving: ${states.join(', then ')}`);
  } finally {
    await touch.close();
  }

  // The player's page (not the test page) starts its sound with the first tap.
  const played = await launch(path.join(work, 'profile-sound'));
  try {
    const page = await openPlayerPage(played, server);
    await page.waitForTimeout(500);
    const sound = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    const before = await sound();
    await page.mouse.click(240, 700);  // an empty spot of the main menu
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 }).catch(() => {});
    const after = await sound();
    check(before === 'suspended' && after === 'running', 'the sound starts with the first tap', `${before}, then ${after}`);
  } finally {
    await played.close();
  }

  // A browser that keeps no site data (storage refused, or none at all): the game is played on,
  // and the player is told that its progress may not be kept.
  const bare = await launch(path.join(work, 'profile-bare'));
  try {
    for (const [how, lack] of [
      ['refuses its storage', () => { IDBFactory.prototype.open = () => { throw new Error('blocked'); }; }],
      ['has no storage', () => Object.defineProperty(window, 'indexedDB', { get: () => undefined })],
    ]) {
      const page = await openPlayerPage(bare, server, lack);
      const note = await page.locator('#message h1').textContent();
      check(await page.locator('#message').isVisible() && note === 'Progress cannot be saved' &&
            await page.evaluate(() => !!Module.cairnfoldsMenuShownAt),
            `a browser that ${how}: the game starts and says its progress may not be kept`, `the page says '${note}'`);
      await page.close();
    }
  } finally {
    await bare.close();
    server.close();
  }
  console.log(`browser test: frames and diffs in ${work}`);
  console.log(`${passes} passed, ${failures} failed`);
  return failures === 0;
}

async function measure(pageDir) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cairnfolds-web-'));
  const server = await serve(path.resolve(pageDir));
  const context = await launch(path.join(work, 'profile'));
  try {
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    const ms = await page.waitForFunction(() => window.Module && window.Module.cairnfoldsMenuShownAt, null,
                                          { timeout: 120000, polling: 50 });
    console.log(`web: first main-menu frame ${Math.round(await ms.jsonValue())} ms after opening the page ` +
                `(served from this machine, a fresh browser profile)`);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  return true;
}

(async () => {
  const [mode, pageDir, desktop] = process.argv.slice(2);
  if (mode === '--measure' && pageDir) process.exit((await measure(pageDir)) ? 0 : 1);
  if (mode === '--test' && pageDir && desktop) process.exit((await runTest(pageDir, desktop)) ? 0 : 1);
  console.error('usage: browser_test.js --measure PAGE_DIR | --test PAGE_DIR DESKTOP_PROGRAM');
  process.exit(2);
})().catch((e) => {
  console.error(`browser test: ${e.stack || e}`);
  process.exit(1);
});
