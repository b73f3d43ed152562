// The page around Korvane: it reads the chosen files in the browser, hands
// them with the letters and the clock to the program (korvane.js, the
// program itself compiled to WebAssembly), and shows what the run gave back.
// Nothing is sent anywhere.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const files = { game: null, species: null };  // {name, bytes} of the chosen files
  let korvane = null;                          // the program, once loaded
  let madeUrls = [];                           // object URLs of the last roll, released on the next
  let rollsUrl = null;                         // the object URL of the rows shown

  const switches = Array.from(document.querySelectorAll('input[data-letter]'));
  const deltas = Array.from(document.querySelectorAll('select[data-delta]'));

  // The arguments of the command line the choices stand for, in the order of the letters.
  function letters() {
    return switches.filter((box) => box.checked).map((box) => box.dataset.letter)
      .concat(deltas.map((list) => list.value).filter((value) => value !== ''));
  }

  function commandLine(args) {
    return ['korvane'].concat(args).join(' ');
  }

  // The SHA-256 the spoiler log names a game by (of its first 208,000 bytes),
  // in lower-case hexadecimal. Browsers give a digest only to pages opened
  // from disk or from a secure address.
  const gameSize = 208000;
  const noDigest = 'unavailable';
  async function sha256(bytes) {
    if (!window.crypto || !crypto.subtle) return noDigest;
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes.subarray(0, gameSize)));
    return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  function showCommand() {
    $('command').textContent = commandLine(letters());
  }

  function setStatus(text) {
    $('status').textContent = text;
  }

  function sizeText(bytes) {
    return bytes.length.toLocaleString('en') + (bytes.length === 1 ? ' byte' : ' bytes');
  }

  // Files: the picker and drag and drop both end here.
  async function choose(which, file) {
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      files[which] = { name: file.name, bytes: bytes };
      $(which + '-info').textContent = 'Chosen: ' + file.name + ' (' + sizeText(bytes) + ').';
      if (which === 'species') $('species-clear').hidden = false;
    } catch (error) {
      $(which + '-info').textContent = 'The browser could not read ' + file.name + ': ' + error.message;
    }
  }

  function clearSpecies() {
    files.species = null;
    $('species').value = '';
    $('species-info').textContent = 'None chosen: the catalogue that comes with Korvane is used.';
    $('species-clear').hidden = true;
    $('species').focus();
  }

  function wireFile(which) {
    const input = $(which);
    const drop = $(which + '-drop');
    input.addEventListener('change', () => {
      if (input.files.length > 0) choose(which, input.files[0]);
    });
    drop.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      if (event.dataTransfer.files.length > 0) choose(which, event.dataTransfer.files[0]);
    });
  }

  // The clock: whole seconds, as the program reads its calendar time.
  function now() {
    return String(Math.floor(Date.now() / 1000));
  }

  function readClock() {
    const text = $('clock').value.trim();
    const value = Number(text);
    const ok = /^-?[0-9]+$/.test(text) && Number.isSafeInteger(value);
    $('clock').setAttribute('aria-invalid', ok ? 'false' : 'true');
    $('clock-error').hidden = ok;
    $('clock-error').textContent = ok ? '' : 'The clock must be a whole number of seconds, such as ' + now() + '.';
    return ok ? value : null;
  }

  function releaseMade() {
    madeUrls.forEach((url) => URL.revokeObjectURL(url));
    madeUrls = [];
  }

  function objectUrl(data, type) {
    const url = URL.createObjectURL(new Blob([data], { type: type }));
    madeUrls.push(url);
    return url;
  }

  function showRoll(result, clock, args) {
    releaseMade();
    $('rolled-files').textContent = files.game.name + ' with ' +
      (files.species === null ? 'the catalogue that comes with Korvane' : files.species.name);
    $('rolled-clock').textContent = String(clock);
    $('rolled-seed').textContent = String(result.seed);
    $('rolled-command').textContent = commandLine(args);
    $('tools-command').textContent = result.repeat;
    $('console').textContent = result.console;
    const made = result.output !== null;
    $('stopped').hidden = made;
    $('made').hidden = !made;
    $('report').hidden = true;
    $('hash-line').hidden = true;
    if (made) {
      $('download').href = objectUrl(result.output, 'application/octet-stream');
    } else {
      $('download').removeAttribute('href');
    }
    $('result').hidden = false;
  }

  // The spoiler log and the map of the game a roll made.
  async function showReport(roll, result, clock, args) {
    const before = { name: files.game.name, sha256: await sha256(files.game.bytes), bytes: files.game.bytes };
    const after = { name: 'save6.gam', sha256: await sha256(result.output), bytes: result.output };
    if (document.body.dataset.rolls !== roll) return;  // a later roll shows its own
    const species = files.species === null ? null : files.species.bytes;
    const report = korvane.report(before, after, species, args, clock);
    if (after.sha256 !== noDigest) {
      $('hash').textContent = after.sha256.slice(0, 12);
      $('hash-line').hidden = false;
    }
    if (report !== null) {
      $('summary').textContent = report.summary;
      $('log').textContent = report.log;
      $('log-download').href = objectUrl(report.log, 'text/plain');
      $('map').src = $('map-download').href = objectUrl(report.map, 'image/svg+xml');
      $('report').hidden = false;
    }
    document.body.dataset.reported = roll;
  }

  function roll() {
    if (korvane === null) return setStatus('Korvane is still loading; try again in a moment.');
    if (files.game === null) {
      setStatus('Choose a saved game (save5.gam) first.');
      $('game').focus();
      return;
    }
    const clock = readClock();
    if (clock === null) {
      setStatus('The clock is not a whole number of seconds.');
      $('clock').focus();
      return;
    }
    const args = letters();
    const species = files.species === null ? null : files.species.bytes;
    let result;
    try {
      result = korvane.roll(args, clock, files.game.bytes, species);
    } catch (error) {
      return setStatus('Korvane failed in this browser: ' + error.message);
    }
    const roll = String(Number(document.body.dataset.rolls || '0') + 1);
    document.body.dataset.rolls = roll;
    showRoll(result, clock, args);
    setStatus(result.output !== null ? 'Rolled: save6.gam is ready to download.'
                                     : 'Korvane stopped; see what it showed below.');
    $('result-heading').focus();
    if (result.output !== null) {
      showReport(roll, result, clock, args).catch((error) => setStatus('The report failed: ' + error.message));
    }
  }

  // Every roll: the tools' rows, as a table with a button to roll each.
  const shownColumns = ['seed', 'players', 'slots', 'imposed', 'species', 'orion', 'monsters', 'artifacts',
                        'gems', 'gold', 'technologies', 'ending'];

  function fillColumns() {
    const columns = korvane.rollColumns();
    const list = $('rolls-columns');
    for (const column of columns) {
      if (column.name !== 'hash') $('rolls-sort').add(new Option(column.name, column.name));
      const term = document.createElement('dt');
      term.textContent = column.name;
      const about = document.createElement('dd');
      about.textContent = column.about;
      list.append(term, about);
    }
  }

  function cellText(value) {
    return value === null || value === undefined ? '' : String(value);
  }

  function showRolls(rows, count) {
    const head = document.createElement('tr');
    for (const name of shownColumns.concat([''])) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = name === '' ? 'Roll it' : name;
      head.append(th);
    }
    $('rolls-table').tHead.replaceChildren(head);
    const body = rows.map((row) => {
      const tr = document.createElement('tr');
      for (const name of shownColumns) {
        const td = document.createElement('td');
        td.textContent = cellText(row[name]);
        tr.append(td);
      }
      const td = document.createElement('td');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Roll seed ' + row.seed;
      button.dataset.clock = String(row.clock);
      button.addEventListener('click', () => {
        $('clock').value = button.dataset.clock;
        readClock();
        roll();
      });
      td.append(button);
      tr.append(td);
      return tr;
    });
    $('rolls-table').tBodies[0].replaceChildren(...body);
    $('rolls-count').textContent = count.trim();
    $('rolls-result').hidden = false;
  }

  function explore() {
    if (korvane === null) return $('rolls-status').textContent = 'Korvane is still loading; try again in a moment.';
    if (files.game === null) {
      $('rolls-status').textContent = 'Choose a saved game (save5.gam) first.';
      $('game').focus();
      return;
    }
    const limitText = $('rolls-limit').value.trim();
    if (limitText !== '' && !/^[0-9]+$/.test(limitText)) {
      $('rolls-status').textContent = 'Show at most: a whole number, or empty for all.';
      $('rolls-limit').focus();
      return;
    }
    const where = $('rolls-where').value.split(/[\s,]+/).filter((word) => word !== '');
    const sort = $('rolls-sort').value === '' ? '' : $('rolls-order').value + $('rolls-sort').value;
    const args = letters();
    const species = files.species === null ? null : files.species.bytes;
    $('rolls-status').textContent = 'Making all 1,999 galaxies…';
    // Let the status show before the work, which holds the page for a moment.
    setTimeout(() => {
      const result = korvane.rolls(args, files.game.bytes, species, where, sort, Number(limitText || '0'));
      if (result.error !== '') {
        $('rolls-status').textContent = 'Only the rolls where: ' + result.error + '.';
        $('rolls-where').focus();
        return;
      }
      const rows = JSON.parse(result.json).rows;
      showRolls(rows, result.count);
      if (rollsUrl !== null) URL.revokeObjectURL(rollsUrl);
      rollsUrl = URL.createObjectURL(new Blob([result.json], { type: 'application/json' }));
      $('rolls-download').href = rollsUrl;
      $('rolls-status').textContent = result.count.trim() + ' with ' + commandLine(args) + '.';
      document.body.dataset.explored = String(Number(document.body.dataset.explored || '0') + 1);
    }, 20);
  }

  wireFile('game');
  wireFile('species');
  $('species-clear').addEventListener('click', clearSpecies);
  switches.concat(deltas).forEach((control) => control.addEventListener('change', showCommand));
  $('clock').value = now();
  $('clock').addEventListener('input', readClock);
  $('clock-now').addEventListener('click', () => {
    $('clock').value = now();
    readClock();
  });
  $('roll').addEventListener('click', roll);
  $('rolls-run').addEventListener('click', explore);
  $('result-heading').tabIndex = -1;
  showCommand();

  createKorvane().then((module) => {
    korvane = module;
    fillColumns();
    document.body.dataset.ready = 'true';
    setStatus('Ready. Choose a saved game, then press Roll.');
  }, (error) => setStatus('Korvane could not start in this browser: ' + error));
}());
