// The page around Korvane: it reads the chosen files in the browser, hands
// them with the letters and the seed or clock to the program (korvane.js,
// the program itself compiled to WebAssembly, run in a worker: worker.js),
// and shows what the run gave back. Nothing is sent anywhere.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const files = { game: null, species: null };  // {name, size, bytes} of the chosen files
  let catalogueAsked = 0;                      // the latest change of catalogue, so that a late one is known
  let workshopUrl = null;                      // the object URL of the workshop's species.new in use
  let limits = null;                           // what Korvane tells at start: how much of a file it reads, ...
  let madeUrls = [];                           // object URLs of the roll shown, released when it goes
  let rollsUrl = null;                         // the object URL of the rows shown
  let rollShown = 0;                           // which request the roll shown answers; 0 for none
  let rollsShown = 0;                          // the same for the rows
  const spoilerKey = 'korvane.spoilers';       // "shown" once the player asked to see what a roll changed

  const switches = Array.from(document.querySelectorAll('input[data-letter]'));
  const deltas = Array.from(document.querySelectorAll('select[data-delta]'));

  // ---- The workers ------------------------------------------------------------

  // Korvane's WebAssembly, compiled once: every worker starts from it.
  const compiled = WebAssembly.compile(korvaneWasm());
  // Korvane's own script and the worker's code, as one script made here
  // once: a page opened from disk may not start a worker from a file.
  let workerUrl = null;
  function workerScript() {
    if (workerUrl === null) {
      const source = 'var _scriptDir;\nvar createKorvane = ' + createKorvane.toString() + ';\n(' +
        korvaneWorker.toString() + ')();\n';
      workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }
    return workerUrl;
  }

  // A worker runs Korvane; requests queue in it. A failure inside the
  // module ends that worker: the next request starts a new one.
  function helper() {
    let worker = null;
    let nextId = 1;
    const waiting = new Map();  // id -> {resolve, reject, progress}

    function failAll(message) {
      for (const entry of waiting.values()) entry.reject(new Error(message));
      waiting.clear();
      if (worker !== null) worker.terminate();
      worker = null;
    }

    function start() {
      const started = worker = new Worker(workerScript());
      compiled.then((module) => started.postMessage({ op: 'module', module: module }), (error) => {
        if (worker === started) failAll('its WebAssembly does not compile: ' + error.message);
      });
      worker.onmessage = (event) => {
        const answer = event.data;
        const entry = waiting.get(answer.id);
        if (entry === undefined) return;
        if (answer.kind === 'progress') {
          if (entry.progress) entry.progress(answer);
          return;
        }
        waiting.delete(answer.id);
        if (answer.kind === 'done') return entry.resolve(answer);
        entry.reject(new Error(answer.message));
        failAll(answer.message);  // the module is not to be trusted after a failure
      };
      worker.onerror = (event) => {
        event.preventDefault();
        failAll(event.message || 'the worker stopped');
      };
    }

    function ask(op, data, progress) {
      if (worker === null) start();
      const id = nextId++;
      return new Promise((resolve, reject) => {
        waiting.set(id, { resolve: resolve, reject: reject, progress: progress });
        worker.postMessage(Object.assign({ id: id, op: op }, data));
      });
    }
    ask.start = () => {
      if (worker === null) start();
    };
    return ask;
  }

  // The worker for everything; more share out every roll of a game, one
  // for each processor but the one the page itself runs on, up to 16 (each
  // holds a copy of Korvane's memory).
  const ask = helper();
  const sharers = [];
  const sharerCount = Math.max(1, Math.min(16, (navigator.hardwareConcurrency || 2) - 1));
  let requests = 0;  // the page's requests, counted so that a late answer is known for one

  function failureText(error) {
    return 'Korvane failed in this browser: ' + error.message + '. Nothing was made; try again.';
  }

  // ---- The choices -------------------------------------------------------------

  // The arguments korvane gets, kept as they were given: by the choices, the
  // address, a roll code or typed. Korvane itself reads them; the choices
  // and the command line show what it read.
  let givenArgs = [];
  let lettersAsked = 0;  // the latest arguments given, so that a late reading is known

  // The arguments the choices stand for, in the order of the letters.
  function argsOfChoices() {
    return switches.filter((box) => box.checked).map((box) => box.dataset.letter)
      .concat(deltas.map((list) => list.value).filter((value) => value !== ''));
  }

  // Letters as typed on a command line: one argument for each word.
  function wordsOf(text) {
    return text.split(/\s+/).filter((word) => word !== '');
  }

  // Each character that means nothing to korvane, once: "q and x mean nothing to korvane."
  function nothingNote(ignored) {
    const characters = Array.from(new Set(ignored.flatMap((word) => Array.from(word))));
    if (characters.length === 0) return '';
    const listed = characters.length === 1 ? characters[0]
      : characters.slice(0, -1).join(', ') + ' and ' + characters[characters.length - 1];
    return listed + (characters.length === 1 ? ' means nothing to korvane; it is kept, as korvane gets it.'
                                             : ' mean nothing to korvane; they are kept, as korvane gets them.');
  }

  // The choices as korvane read the arguments: a letter ticked when it
  // changes something, a step chosen when its letter sets one.
  function showReading(reading) {
    switches.forEach((box) => { box.checked = reading.counted.includes(box.dataset.letter.toUpperCase()); });
    deltas.forEach((list) => {
      const step = reading.deltas[list.dataset.delta.toUpperCase()];
      list.value = step === null ? '' : (step < 0 ? '-' : step > 0 ? '+' : '') + list.dataset.delta;
    });
    $('command').textContent = reading.command;
    const note = reading.answered !== null ? 'korvane answers ' + reading.answered + ' instead of rolling: it ' +
      'makes no game.' : nothingNote(reading.ignored);
    $('letters-note').textContent = note;
    $('letters-note').hidden = note === '';
  }

  // The arguments given, as they are, go to korvane; `typed`: from the
  // letters' own field, which then keeps what was typed. Gives korvane's
  // reading, or null when other arguments came meanwhile.
  async function giveArgs(words, typed) {
    givenArgs = words;
    if (!typed) $('letters').value = words.join(' ');
    const asked = ++lettersAsked;
    let reading;
    try {
      reading = await ask('letters', { args: words });
    } catch (error) {
      if (asked === lettersAsked) setStatus(failureText(error));
      return null;
    }
    if (asked !== lettersAsked) return null;
    showReading(reading);
    return reading;
  }

  function setStatus(text) {
    $('status').textContent = text;
  }

  // What the page is ready for, with the files chosen now.
  function showReady() {
    setStatus(files.game === null ? 'Ready. Choose a saved game, then press Roll.'
                                  : 'Ready to roll ' + files.game.name + ' with ' + catalogueName() + ': press Roll.');
  }

  // A text as Korvane and the tools write it, each line of it a block that
  // wraps within the box: a line too long for it continues as the text
  // continues its own long lines, at the indent of those continuation lines
  // (lines right after it, indented deeper than its next level); a line the
  // text does not continue, under its value when it has a column of them
  // (after two blanks or more), else two levels deeper than itself. The
  // text is unchanged: copied or read, it is the text as written.
  const level = 2;  // the blanks one level of the texts' indentation takes
  function indentOf(line) {
    return line.length - line.replace(/^ +/, '').length;
  }

  function ownHang(line) {
    const value = /^ *\S+(?: \S+)*? {2,}(?=\S)/.exec(line);
    return value === null ? indentOf(line) + 2 * level : value[0].length;
  }

  function hangingIndents(lines) {
    const hangs = [];
    let continued = null;  // the indent of the continuation lines of the line before, while they last
    lines.forEach((line, i) => {
      const own = indentOf(line);
      if (continued !== null && own === continued && line.trim() !== '') return hangs.push(continued);
      const next = lines[i + 1] === undefined ? '' : lines[i + 1];
      continued = next.trim() !== '' && indentOf(next) > own + level ? indentOf(next) : null;
      hangs.push(continued === null ? ownHang(line) : continued);
    });
    return hangs;
  }

  function showText(element, text) {
    const lines = text.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    const hangs = hangingIndents(lines);
    const ends = text.endsWith('\n');
    element.replaceChildren(...lines.map((line, i) => {
      const block = document.createElement('span');
      block.textContent = line + (i + 1 < lines.length || ends ? '\n' : '');
      block.style.setProperty('--hang', String(hangs[i]));
      return block;
    }));
  }

  // While Korvane works on a part of the page, that part is busy; a failure ends it as an answer does.
  function setBusy(part, flag, busy) {
    $(part).setAttribute('aria-busy', busy ? 'true' : 'false');
    document.body.dataset[flag] = busy ? 'true' : 'false';
  }

  function countText(n, one, many) {
    return n.toLocaleString('en') + ' ' + (n === 1 ? one : many);
  }

  // ---- Files: the picker and drag and drop both end here ----------------------

  const started = ask('start', {}).then((answer) => {
    limits = answer;
    return answer;
  });

  // Only the bytes a run reads are read, as the program reads them: the
  // first 208,000 of a game, the first 1,420 of a catalogue.
  async function choose(which, file) {
    clearRoll();
    clearRolls();
    if (which === 'species') leaveWorkshop();
    files[which] = null;
    const info = $(which + '-info');
    info.textContent = 'Reading ' + file.name + '…';
    try {
      const limit = (await started)[which === 'game' ? 'gameBytes' : 'speciesBytes'];
      const bytes = new Uint8Array(await file.slice(0, limit).arrayBuffer());
      files[which] = { name: file.name, size: file.size, bytes: bytes };
      info.textContent = 'Chosen: ' + file.name + ' (' + countText(file.size, 'byte', 'bytes') +
        (file.size > limit ? '; Korvane reads the first ' + limit.toLocaleString('en') + ')' : ')') + '.';
      if (which === 'species') $('species-clear').hidden = false;
    } catch (error) {
      info.textContent = 'The browser could not read ' + file.name + ': ' + error.message;
    }
    showReady();
    openCode();
  }

  function clearSpecies() {
    clearRoll();
    clearRolls();
    leaveWorkshop();
    files.species = null;
    $('species').value = '';
    $('species-info').textContent = 'None chosen: the catalogue that comes with Korvane is used.';
    $('species-clear').hidden = true;
    $('species').focus();
    showReady();
    openCode();
  }

  // ---- The species workshop's catalogue -------------------------------------------

  function offerWorkshop(bytes) {
    if (workshopUrl !== null) URL.revokeObjectURL(workshopUrl);
    workshopUrl = bytes === null ? null : URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    if (workshopUrl === null) $('species-workshop-download').removeAttribute('href');
    else $('species-workshop-download').href = workshopUrl;
    $('species-workshop').hidden = false;
  }

  // A file chosen, or the bundled catalogue, takes the place of the workshop's.
  function leaveWorkshop() {
    catalogueAsked++;
    korvaneCatalogue.rollWithoutEdits();
    offerWorkshop(null);
    $('species-workshop').hidden = true;
  }

  // The workshop's catalogue, when the player chose to roll with it there:
  // its JSON packed in the worker as `korvane-tools species pack` packs it.
  // While a problem stands in it, the page says so and rolls with the
  // bundled catalogue.
  async function takeWorkshop() {
    if (!korvaneCatalogue.rollsWithEdits()) return;
    const asked = ++catalogueAsked;
    let packed;
    try {
      packed = await ask('pack', { text: korvaneCatalogue.edits() });
    } catch (error) {
      packed = { bytes: null, errors: [failureText(error)], problems: 1 };
    }
    if (asked !== catalogueAsked) return;  // a file or the bundled catalogue was chosen meanwhile
    clearRoll();
    clearRolls();
    $('species').value = '';
    $('species-clear').hidden = false;
    offerWorkshop(packed.bytes);
    if (packed.bytes === null) {
      files.species = null;
      $('species-info').textContent = 'The species workshop\'s catalogue has ' +
        countText(packed.problems, 'problem', 'problems') + ' standing, so the catalogue that comes with ' +
        'Korvane is used until ' + (packed.problems === 1 ? 'it is' : 'they are') + ' mended in the workshop: ' +
        packed.errors[0];
    } else {
      files.species = { name: 'species.new', size: packed.bytes.length, bytes: packed.bytes, workshop: true };
      $('species-info').textContent = 'The species workshop\'s catalogue is used: species.new (' +
        countText(packed.bytes.length, 'byte', 'bytes') + ') packed from the edits kept in this browser.';
    }
    if (limits !== null) showReady();
    openCode();
  }

  // The workshop open in another tab: its edits, and the choice to roll with them, follow here.
  function workshopChanged(event) {
    if (event.key !== null && !korvaneCatalogue.keys.includes(event.key)) return;
    if (files.species !== null && !files.species.workshop) return;  // a chosen file stays
    if (korvaneCatalogue.rollsWithEdits()) return takeWorkshop();
    if (files.species !== null || !$('species-workshop').hidden) clearSpecies();
  }

  function catalogueName() {
    if (files.species === null) return 'the catalogue that comes with Korvane';
    return files.species.workshop ? 'the species workshop\'s catalogue' : files.species.name;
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

  // ---- Seed and clock ----------------------------------------------------------

  function now() {
    return String(Math.floor(Date.now() / 1000));
  }

  function showFieldError(field, message) {
    $(field).setAttribute('aria-invalid', message === '' ? 'false' : 'true');
    $(field + '-error').hidden = message === '';
    $(field + '-error').textContent = message;
  }

  // A whole number of seconds, as the program reads its calendar time.
  function readClock() {
    const text = $('clock').value.trim();
    const value = Number(text);
    const ok = /^-?[0-9]+$/.test(text) && Number.isSafeInteger(value);
    showFieldError('clock', ok ? '' : 'The clock must be a whole number of seconds, such as ' + now() + '.');
    return ok ? value : null;
  }

  // A seed the clock can give; the range comes from Korvane.
  function readSeed() {
    const text = $('seed').value.trim();
    const value = Number(text);
    const ok = /^-?[0-9]+$/.test(text) && limits !== null && value >= limits.lowestSeed &&
      value <= limits.highestSeed;
    const range = limits === null ? '' : ' from ' + limits.lowestSeed + ' to ' + limits.highestSeed;
    showFieldError('seed', ok ? '' : 'The seed must be a whole number' + range + '.');
    return ok ? value : null;
  }

  // A seed typed makes the clock the one that gives it; a clock typed makes the seed its own.
  function seedChosen() {
    forgetCode();
    $('clock').value = '';
    showFieldError('clock', '');
    if ($('seed').value.trim() === '') showFieldError('seed', '');
    else readSeed();
    clearRoll();
  }

  function clockChosen() {
    forgetCode();
    $('seed').value = '';
    showFieldError('seed', '');
    readClock();
    clearRoll();
  }

  // ---- The roll code -------------------------------------------------------------

  // A code sets the seed and the letters, once the files it was made from
  // are chosen: it names them by their hashes.
  let codeAsked = 0;  // the latest request to open a code
  let codeOpened = Promise.resolve();  // the latest check of the code, which a roll waits for

  function forgetCode() {
    codeAsked = 0;
    $('code').value = '';
    showFieldError('code', '');
    $('code-note').textContent = '';
  }

  function openCode() {
    codeOpened = checkCode();
    return codeOpened;
  }

  async function checkCode() {
    const text = $('code').value.trim();
    showFieldError('code', '');
    $('code-note').textContent = '';
    if (text === '') return;
    await started;
    if (files.game === null) {
      $('code-note').textContent = 'Choose the saved game (and catalogue) the code was made from: the code is ' +
        'then checked against them.';
      return;
    }
    const id = ++codeAsked;
    let answer;
    try {
      answer = await ask('openCode', { text: text, game: files.game.bytes,
                                       species: files.species === null ? null : files.species.bytes });
    } catch (error) {
      answer = { error: failureText(error) };
    }
    if (id !== codeAsked) return;  // another code, or a change, came since
    if (answer.error !== '') return showFieldError('code', 'This code cannot be rolled: ' + answer.error + '.');
    $('seed').value = String(answer.seed);
    $('clock').value = '';
    showFieldError('seed', '');
    showFieldError('clock', '');
    clearRoll();
    const reading = await giveArgs(answer.args, false);
    if (reading !== null && id === codeAsked) {
      $('code-note').textContent = 'The code chose seed ' + answer.seed + ' and ' + reading.command + '.';
    }
  }

  async function copyCode() {
    const code = $('roll-code').textContent;
    try {
      await navigator.clipboard.writeText(code);
    } catch (error) {
      // Without the clipboard's interface: the code selected and copied as a player would.
      getSelection().selectAllChildren($('roll-code'));
      if (!document.execCommand('copy')) {
        return setStatus('The browser would not copy; the code is selected: copy it with Ctrl+C.');
      }
    }
    setStatus('Copied the roll code ' + code + '.');
  }

  // ---- The address: #code=CODE, #seed=S&letters=L ------------------------------------

  // The address's letters are korvane's arguments (a "+" in it reads as a blank: %2B is the sign).
  function readAddress() {
    const fields = new URLSearchParams(location.hash.slice(1));
    if (fields.has('letters')) giveArgs(wordsOf(fields.get('letters')), false);
    if (fields.has('seed')) {
      $('seed').value = fields.get('seed');
      seedChosen();
    }
    if (fields.has('code')) {
      $('code').value = fields.get('code');
      openCode();
    }
  }

  function writeAddress(seed, args, code) {
    const fields = new URLSearchParams(code === null ? { seed: String(seed), letters: args.join(' ') }
                                                     : { code: code });
    history.replaceState(null, '', '#' + fields.toString());
  }

  // ---- One roll ----------------------------------------------------------------

  function releaseMade() {
    madeUrls.forEach((url) => URL.revokeObjectURL(url));
    madeUrls = [];
  }

  function objectUrl(data, type) {
    const url = URL.createObjectURL(new Blob([data], { type: type }));
    madeUrls.push(url);
    return url;
  }

  // Every result of a roll goes when its inputs change: a result never
  // stays on screen under files or choices it was not made from.
  function clearRoll() {
    rollShown = 0;
    releaseMade();
    $('result').hidden = true;
    $('download').removeAttribute('href');
    map.clear();
  }

  function spoilersWanted() {
    try {
      return localStorage.getItem(spoilerKey) === 'shown';
    } catch (error) {
      return false;  // a browser that keeps nothing: hidden, the default
    }
  }

  function showSpoilers(shown) {
    $('report').hidden = !shown;
    $('spoilers').setAttribute('aria-expanded', shown ? 'true' : 'false');
    $('spoilers').textContent = shown ? 'Hide what changed' : 'Show what changed';
    if (shown) map.draw();
  }

  function toggleSpoilers() {
    const shown = $('report').hidden;
    try {
      localStorage.setItem(spoilerKey, shown ? 'shown' : 'hidden');
    } catch (error) {
      // the choice holds for this page only
    }
    showSpoilers(shown);
  }

  function showRoll(answer, args) {
    const roll = answer.roll;
    const made = roll.output !== null;
    $('rolled-files').textContent = files.game.name + ' with ' + catalogueName();
    $('rolled-clock').textContent = String(answer.clock);
    $('rolled-seed').textContent = String(roll.seed);
    $('rolled-command').textContent = answer.command;
    $('tools-command').textContent = made ? roll.repeat : '';
    // A stop offers nothing to repeat: the same files stop every roll.
    $('rolled').hidden = !made;
    showText($('console'), roll.console);
    $('stopped').hidden = made;
    // What to do about a stop, in Korvane's words for the page.
    $('advice').textContent = made ? '' : roll.advice;
    $('advice').hidden = made || roll.advice === '';
    $('made').hidden = !made;
    $('hash-line').hidden = answer.hash === null;
    $('hash').textContent = answer.hash === null ? '' : answer.hash.slice(0, 12);
    // A stop offers no code: nothing was made to share.
    $('code-line').hidden = !made || answer.code === null;
    $('roll-code').textContent = made && answer.code !== null ? answer.code : '';
    if (made) {
      $('download').href = objectUrl(roll.output, 'application/octet-stream');
      writeAddress(roll.seed, args, answer.code);
    }
    $('result').hidden = false;  // before the map is drawn: it is drawn to the size it is shown at
    const report = answer.report;
    $('spoilers-part').hidden = report === null;
    if (report !== null) {
      showText($('summary'), report.summary);
      showText($('log'), report.log);
      $('log-download').href = objectUrl(report.log, 'text/plain');
      $('map-download').href = objectUrl(report.map, 'image/svg+xml');
      map.set(report.map);
      showSpoilers(spoilersWanted());
    }
  }

  async function roll() {
    clearRoll();
    if (limits === null) return setStatus('Korvane is still loading; try again in a moment.');
    await codeOpened;  // a code just typed or pasted chooses the seed and the letters first
    if (files.game === null) {
      setStatus('Choose a saved game (save5.gam) first.');
      $('game').focus();
      return;
    }
    if (!$('code-error').hidden) {
      setStatus('The roll code cannot be rolled on these files; see why above, or empty it.');
      $('code').focus();
      return;
    }
    const seedText = $('seed').value.trim();
    const seed = seedText === '' ? null : readSeed();
    const clock = seedText === '' ? readClock() : null;
    if (seed === null && clock === null) {
      const field = seedText === '' ? 'clock' : 'seed';
      setStatus(field === 'clock' ? 'The clock is not a whole number of seconds.' : 'The seed is not one Korvane can roll.');
      $(field).focus();
      return;
    }
    const args = givenArgs;
    const id = ++requests;
    rollShown = id;
    setBusy('roll-section', 'rolling', true);
    setStatus('Rolling…');
    let answer;
    try {
      answer = await ask('roll', { args: args, seed: seed, clock: clock, game: files.game.bytes,
                                   gameName: files.game.name,
                                   species: files.species === null ? null : files.species.bytes });
    } catch (error) {
      if (rollShown === id) {
        setStatus(failureText(error));
        rollShown = 0;
      }
      return;
    } finally {
      setBusy('roll-section', 'rolling', false);
    }
    if (rollShown !== id) return;  // its inputs changed meanwhile
    showRoll(answer, args);
    setStatus(answer.roll.output !== null ? 'Rolled: save6.gam is ready to download.'
                                          : 'Korvane stopped; see what it showed below.');
    document.body.dataset.rolls = String(Number(document.body.dataset.rolls || '0') + 1);
    $('result-heading').focus();
  }

  // ---- The map -------------------------------------------------------------------

  const map = window.korvaneMap($('map-view'), $('map-tip'), {
    zoomIn: $('map-zoom-in'), zoomOut: $('map-zoom-out'), reset: $('map-reset'),
  }, { box: $('map-key'), heading: $('map-key-heading'), players: $('map-key-players'), marks: $('map-key-marks'),
       about: $('map-about') });

  async function downloadPng() {
    try {
      const png = await map.png();
      const link = document.createElement('a');
      link.href = objectUrl(png, 'image/png');
      link.download = 'map.png';
      document.body.append(link);
      link.click();
      link.remove();
    } catch (error) {
      setStatus('The browser could not draw the map as PNG: ' + error.message);
    }
  }

  // ---- Every roll: the tools' rows, as a table with a button to roll each --------------

  // Every column of the tools' rows is shown; on a narrow window each row is
  // a card of the cells that tell a roll apart (`card` below), with the
  // column sorted by. Sort by offers each column but the hash, which the
  // page cannot sort by; seed order is the order of no sort.
  let shownColumns = [];
  const cardColumns = ['seed', 'players', 'nearest_rival', 'rivals_near'];
  // The heading of a column of numbers stands on its side when its name is
  // longer than a clock's five digits: the column is then as narrow as its
  // numbers, and the table's width goes to its texts, every name whole.
  const levelName = 5;
  let turnedColumns = [];

  function fillColumns(columns) {
    const list = $('rolls-columns');
    shownColumns = columns.map((column) => column.name);
    turnedColumns = columns.filter((column) => column.numeric && column.name.length > levelName)
      .map((column) => column.name);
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

  function clearRolls() {
    rollsShown = 0;
    $('rolls-status').textContent = '';
    $('rolls-result').hidden = true;
    $('rolls-progress').hidden = true;
    if (rollsUrl !== null) URL.revokeObjectURL(rollsUrl);
    rollsUrl = null;
    $('rolls-download').removeAttribute('href');
  }

  function showRolls(rows, count, sort) {
    const sorted = sort.replace(/^-/, '') || 'seed';
    const head = document.createElement('tr');
    for (const name of shownColumns.concat([''])) {
      const th = document.createElement('th');
      th.scope = 'col';
      // A column's name may break after its underscores, between its words.
      const words = document.createElement('span');
      words.replaceChildren(...(name === '' ? 'Roll it' : name).split(/(?<=_)/).flatMap((part, i) =>
        i === 0 ? [part] : [document.createElement('wbr'), part]));
      th.classList.toggle('turned', turnedColumns.includes(name));
      th.append(words);
      head.append(th);
    }
    $('rolls-table').tHead.replaceChildren(head);
    const body = rows.map((row) => {
      const tr = document.createElement('tr');
      for (const name of shownColumns) {
        const td = document.createElement('td');
        // A text joined by + may break after each +: "renamed+re-rolled".
        td.replaceChildren(...cellText(row[name]).split(/(?<=\+)(?=[a-z])/).flatMap((part, i) =>
          i === 0 ? [part] : [document.createElement('wbr'), part]));
        td.dataset.column = name;
        if (cardColumns.includes(name) || name === sorted) td.classList.add('card');
        tr.append(td);
      }
      const td = document.createElement('td');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Roll seed ' + row.seed;
      button.addEventListener('click', () => {
        $('seed').value = String(row.seed);
        seedChosen();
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

  // The workers that share out the rolls, started when the rolls are in
  // view, so that they are ready by the time the player asks for them.
  function startSharers() {
    while (sharers.length < sharerCount) sharers.push(helper());
    sharers.forEach((share) => share.start());
  }

  // Every roll the query needs (all of them, but only the rows shown when
  // nothing picks or orders the rows), shared out among the workers, each
  // making the rows of a share of the seeds and selecting from them; the
  // rows shown are then selected from theirs, which gives the rows a
  // selection from all gives. A table of rows as `korvane-tools rolls
  // --json` gives it.
  async function makeRolls(request, progress, needed) {
    startSharers();
    const made = new Array(sharerCount).fill(0);
    const seeds = Array.from({ length: needed }, (_, i) => limits.lowestSeed + i);
    const size = Math.ceil(seeds.length / sharerCount);
    const parts = await Promise.all(sharers.map((share, i) =>
      share('rolls', Object.assign({}, request, { seeds: seeds.slice(i * size, (i + 1) * size) }), (step) => {
        made[i] = step.made;
        progress(made.reduce((a, b) => a + b, 0));
      })));
    if (parts[0].error !== '') return parts[0];
    const merged = await ask('merge', { where: request.where, sort: request.sort, limit: request.limit,
      shares: parts.map((part) => ({ seeds: part.table.rows.map((row) => row.seed), keys: part.keys })) });
    if (merged.error !== '') return merged;
    const table = parts[0].table;
    table.rows = merged.rows.map(([share, row]) => parts[share].table.rows[row]);
    table.shown = table.rows.length;
    await nameRows(table.rows, request);
    return { error: '', table: table, count: merged.count, command: parts[0].command };
  }

  // Each complete row shown is named by the hash of the game it makes, as
  // the tools' rows are: its roll made again and the game digested, the rows
  // shared out among the workers.
  async function nameRows(rows, request) {
    const complete = rows.filter((row) => row.ending === 'complete');
    const size = Math.ceil(complete.length / sharers.length);
    await Promise.all(sharers.map(async (share, i) => {
      const mine = complete.slice(i * size, (i + 1) * size);
      if (mine.length === 0) return;
      const named = await share('hashes', { args: request.args, game: request.game, species: request.species,
                                            clocks: mine.map((row) => row.clock) });
      named.hashes.forEach((hash, j) => { mine[j].hash = hash; });
    }));
  }

  async function explore() {
    clearRolls();
    const status = $('rolls-status');
    if (limits === null) return status.textContent = 'Korvane is still loading; try again in a moment.';
    if (files.game === null) {
      status.textContent = 'Choose a saved game (save5.gam) first.';
      $('game').focus();
      return;
    }
    const limitText = $('rolls-limit').value.trim();
    if (limitText !== '' && !/^[0-9]+$/.test(limitText)) {
      status.textContent = 'Show at most: a whole number, or empty for all.';
      $('rolls-limit').focus();
      return;
    }
    const where = $('rolls-where').value.split(/[\s,]+/).filter((word) => word !== '');
    // Seed order, lowest first, is the order of no sort.
    let sort = $('rolls-order').value + $('rolls-sort').value;
    if (sort === 'seed') sort = '';
    const args = givenArgs;
    const id = ++requests;
    rollsShown = id;
    const progress = $('rolls-progress');
    progress.value = 0;
    progress.max = limits.rollCount;
    progress.hidden = false;
    status.textContent = 'Making all ' + limits.rollCount.toLocaleString('en') + ' galaxies…';
    setBusy('explore', 'exploring', true);
    const limit = Number(limitText || '0');
    const request = { args: args, game: files.game.bytes, where: where, sort: sort, limit: limit,
                      species: files.species === null ? null : files.species.bytes, seeds: null };
    let result;
    try {
      const needed = (await ask('needed', { where: where, sort: sort, limit: limit })).count;
      // Nothing picks or orders the rows: only the first are made.
      if (rollsShown === id && needed < limits.rollCount) {
        progress.max = Math.max(needed, 1);
        status.textContent = 'Making the first ' + needed.toLocaleString('en') + (needed === 1 ? ' galaxy…' : ' galaxies…');
      }
      result = await makeRolls(request, (made) => {
        if (rollsShown === id) progress.value = made;
      }, needed);
    } catch (error) {
      if (rollsShown === id) {
        clearRolls();
        status.textContent = failureText(error);
      }
      return;
    } finally {
      setBusy('explore', 'exploring', false);
    }
    if (rollsShown !== id) return;
    progress.hidden = true;
    if (result.error !== '') {
      status.textContent = 'Only the rolls where: ' + result.error + '.';
      $('rolls-where').focus();
      return;
    }
    showRolls(result.table.rows, result.count, sort);
    rollsUrl = URL.createObjectURL(new Blob([JSON.stringify(result.table)], { type: 'application/json' }));
    $('rolls-download').href = rollsUrl;
    status.textContent = result.count.trim() + ' with ' + result.command + '.';
    document.body.dataset.explored = String(Number(document.body.dataset.explored || '0') + 1);
  }

  // ---- Wiring ----------------------------------------------------------------------

  wireFile('game');
  wireFile('species');
  $('species-clear').addEventListener('click', clearSpecies);
  // A letter changed, ticked or typed: the results of other letters go.
  function lettersChanged(words, typed) {
    forgetCode();
    clearRoll();
    clearRolls();
    giveArgs(words, typed);
  }
  switches.concat(deltas).forEach((control) => control.addEventListener('change', () => {
    lettersChanged(argsOfChoices(), false);
  }));
  $('letters').addEventListener('input', () => lettersChanged(wordsOf($('letters').value), true));
  for (const id of ['rolls-where', 'rolls-sort', 'rolls-order', 'rolls-limit']) {
    $(id).addEventListener(id.endsWith('where') || id.endsWith('limit') ? 'input' : 'change', clearRolls);
  }
  $('clock').value = now();
  $('clock').addEventListener('input', clockChosen);
  $('seed').addEventListener('input', seedChosen);
  $('clock-now').addEventListener('click', () => {
    $('clock').value = now();
    clockChosen();
  });
  $('roll').addEventListener('click', roll);
  // Enter in a box of the roll or in the letters typed rolls, and in a box of
  // the rolls' query shows the rolls, as a form's Enter would.
  for (const [ids, act] of [[['letters', 'code', 'seed', 'clock'], roll], [['rolls-where', 'rolls-limit'], explore]]) {
    for (const id of ids) {
      $(id).addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || event.isComposing) return;
        event.preventDefault();
        act();
      });
    }
  }
  $('rolls-run').addEventListener('click', explore);
  $('explore').addEventListener('toggle', () => {
    if ($('explore').open) startSharers();
  });
  $('spoilers').addEventListener('click', toggleSpoilers);
  $('map-png').addEventListener('click', downloadPng);
  $('copy-code').addEventListener('click', copyCode);
  $('code').addEventListener('input', () => {
    clearRoll();
    openCode();
  });
  $('result-heading').tabIndex = -1;
  window.addEventListener('hashchange', () => {
    clearRoll();
    clearRolls();
    readAddress();
  });

  window.addEventListener('storage', workshopChanged);

  started.then(async (answer) => {
    fillColumns(answer.columns);
    await takeWorkshop();
    // The choices as the browser may have kept them, unless the address gives letters.
    giveArgs(argsOfChoices(), false);
    readAddress();
    document.body.dataset.ready = 'true';
    showReady();
  }, (error) => setStatus('Korvane could not start in this browser: ' + error.message));
}());
