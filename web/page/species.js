// The species workshop: the catalogue as 20 entries of controls, every edit
// checked by the packer compiled in (its messages shown next to the field),
// species.new, species.json and a roll with the catalogue offered only while
// no problem stands.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  let korvane = null;
  let fields = [];
  let doc = null;        // the catalogue being edited, as the packer reads it
  let urls = [];

  // With storage off, edits last the visit.
  function save() { korvaneCatalogue.keepEdits(JSON.stringify(doc, null, 2)); }

  function valueAt(entry, name) {
    const [head, tail] = name.split('.');
    return tail === undefined ? entry[head] : (entry[head] || {})[tail];
  }

  function setValueAt(entry, name, value) {
    const [head, tail] = name.split('.');
    if (tail === undefined) entry[head] = value;
    else {
      // A profile that is no object (a problem the packer names) becomes one when a field of it is edited.
      const inner = entry[head];
      if (inner === null || typeof inner !== 'object' || Array.isArray(inner)) entry[head] = {};
      entry[head][tail] = value;
    }
  }

  function idOf(i, name) { return 'sp-' + i + '-' + name.replace('.', '-'); }

  // A whole number as a number; anything else as typed, for the packer to name.
  function typed(text) { return /^-?[0-9]+$/.test(text) ? Number(text) : text; }

  // A value as its control would show it: the trait's checkbox and the
  // choice's list only hold the values they name.
  const named = (field, value) => field.values.find((v) => v.value === value);

  function hintOf(field, input) {
    if (field.kind === 'text') return 'text, at most ' + field.max + ' characters';
    if (input.type === 'checkbox') {
      return 'checked: ' + named(field, 1).name + ' (1); clear: ' + named(field, 0).name + ' (0)';
    }
    if (input.tagName === 'SELECT') {
      return 'a choice of ' + field.values.map((v) => v.value).join(', ') + '; in species.json any whole number, ' +
        field.min + ' to ' + field.max;
    }
    return 'whole number, ' + field.min + ' to ' + field.max;
  }

  function input(i, entry, field) {
    const value = valueAt(entry, field.name);
    let box;
    if (field.kind === 'text') {
      box = document.createElement('input');
      box.type = 'text';
      box.value = typeof value === 'string' ? value : '';
      box.addEventListener('input', () => changed(i, field.name, box.value));
    } else if (field.kind === 'trait' && named(field, value) !== undefined) {
      box = document.createElement('input');
      box.type = 'checkbox';
      box.checked = value === 1;
      box.addEventListener('change', () => changed(i, field.name, box.checked ? 1 : 0));
    } else if (field.kind === 'choice' && named(field, value) !== undefined) {
      box = document.createElement('select');
      for (const v of field.values) box.add(new Option(v.value + ': ' + v.name, String(v.value)));
      box.value = String(value);
      box.addEventListener('change', () => changed(i, field.name, Number(box.value)));
    } else {
      box = document.createElement('input');
      box.type = 'number';
      box.min = field.min;
      box.max = field.max;
      box.step = 1;
      box.value = value === undefined ? '' : String(value);
      box.addEventListener('input', () => changed(i, field.name, typed(box.value)));
    }
    return box;
  }

  function control(i, entry, field) {
    const row = document.createElement('div');
    row.className = 'field';
    const id = idOf(i, field.name);
    const box = input(i, entry, field);
    box.id = id;
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = field.name;
    const hint = document.createElement('p');
    hint.className = 'hint';
    hint.id = id + '-hint';
    hint.textContent = hintOf(field, box);
    const meaning = document.createElement('p');
    meaning.className = 'meaning';
    meaning.id = id + '-meaning';
    meaning.textContent = field.meaning;
    const problem = document.createElement('p');
    problem.className = 'problem';
    problem.id = id + '-problem';
    box.setAttribute('aria-describedby', [meaning.id, hint.id, problem.id].join(' '));
    row.append(label, box, hint, meaning, problem);
    return row;
  }

  function render() {
    const box = $('species-entries');
    box.replaceChildren();
    doc.species.forEach((entry, i) => {
      const set = document.createElement('fieldset');
      const legend = document.createElement('legend');
      legend.id = 'sp-' + i + '-legend';
      legend.textContent = 'Species ' + i + ': ' + (typeof entry.name === 'string' ? entry.name : '');
      set.append(legend);
      for (const field of fields) set.append(control(i, entry, field));
      box.append(set);
    });
  }

  function changed(i, name, value) {
    setValueAt(doc.species[i], name, value);
    if (name === 'name') $('sp-' + i + '-legend').textContent = 'Species ' + i + ': ' + value;
    save();
    check();
  }

  // The packer's message for a field of a species, when it names one.
  function placeOf(message) {
    const m = /^species (\d+)(?: \(".*?"\))?: (.*)$/s.exec(message);
    if (!m) return null;
    const rest = m[2];
    for (const field of fields) {
      if (rest.startsWith(field.name + ' ') || rest.startsWith('missing field "' + field.name + '"'))
        return idOf(Number(m[1]), field.name);
    }
    return null;
  }

  const problemCount = (n) => n + (n === 1 ? ' problem' : ' problems');

  function offer(link, data, type) {
    const url = URL.createObjectURL(new Blob([data], { type: type }));
    urls.push(url);
    link.href = url;
  }

  function check() {
    for (const url of urls) URL.revokeObjectURL(url);
    urls = [];
    $('species-new-download').removeAttribute('href');
    $('species-json-download').removeAttribute('href');
    $('species-roll').removeAttribute('href');
    $('species-roll-note').textContent = '';
    for (const p of document.querySelectorAll('.problem')) p.textContent = '';
    for (const box of document.querySelectorAll('#species-entries input, #species-entries select')) {
      box.removeAttribute('aria-invalid');
    }
    const result = korvane.speciesPack(JSON.stringify(doc, null, 2));
    const list = $('species-problems');
    list.replaceChildren();
    for (const message of result.errors) {
      const item = document.createElement('li');
      item.textContent = message;
      list.append(item);
      const id = placeOf(message);
      if (id && $(id)) {
        const p = $(id + '-problem');
        p.textContent = p.textContent ? p.textContent + ' ' + message : message;
        $(id).setAttribute('aria-invalid', 'true');
      }
    }
    if (result.bytes === null) {
      $('species-status').textContent = problemCount(result.problems) +
        '; nothing can be downloaded or rolled with until ' + (result.problems === 1 ? 'it is' : 'they are') + ' mended.';
      return;
    }
    offer($('species-new-download'), result.bytes, 'application/octet-stream');
    offer($('species-json-download'), korvane.speciesUnpack(result.bytes), 'application/json');
    $('species-roll').href = 'index.html';
    $('species-status').textContent = 'No problem: species.new (' + result.bytes.length.toLocaleString('en') +
      ' bytes) and species.json are ready to download, and the catalogue to roll with.';
  }

  // The packer's messages beside the file chooser: why a file, or the
  // catalogue this browser kept, was not opened.
  function refused(what, messages) {
    $('species-source').textContent = what + ' cannot be opened; the catalogue being edited stays.';
    const list = $('species-open-problems');
    list.replaceChildren();
    for (const message of messages) {
      const item = document.createElement('li');
      item.textContent = message;
      list.append(item);
    }
  }

  function edit(parsed, source) {
    doc = parsed;
    $('species-source').textContent = 'Editing ' + source + '.';
    $('species-open-problems').replaceChildren();
    render();
    check();
  }

  // 20 species, each an object of fields, whatever values they hold.
  function placeable(parsed) {
    return parsed !== null && typeof parsed === 'object' && Array.isArray(parsed.species) &&
      parsed.species.length === 20 &&
      parsed.species.every((e) => e !== null && typeof e === 'object' && !Array.isArray(e));
  }

  // The file's own bytes go to the packer, which takes exactly what
  // `korvane-tools species pack` takes (or species.new's bytes as korvane
  // reads them); the workshop then edits the catalogue as `species unpack`
  // writes it.
  async function open(file) {
    const result = korvane.speciesOpen(file.name, new Uint8Array(await file.arrayBuffer()));
    if (result.bytes === null) {
      refused(file.name, result.errors.concat([problemCount(result.problems) + '; nothing was opened.']));
      return;
    }
    edit(JSON.parse(korvane.speciesUnpack(result.bytes)), file.name);
    save();
  }

  // The roll view takes the catalogue from this browser's storage; without
  // storage it could not, and the player is told how else to roll with it.
  function rollWith(event) {
    save();
    if (korvaneCatalogue.rollWithEdits()) return;
    event.preventDefault();
    $('species-roll-note').textContent = 'This browser keeps nothing for the page, so the roll view cannot ' +
      'take this catalogue: download species.new and choose it there.';
  }

  function bundled() {
    korvaneCatalogue.forgetEdits();
    edit(JSON.parse(korvane.speciesUnpack(null)), 'the bundled catalogue');
  }

  // The catalogue this browser kept is the workshop's own text, edited as it
  // stands, its problems shown; one that cannot be placed in 20 species (or
  // is no JSON at all) is shown as a problem and the bundled catalogue
  // edited, and it is kept until an edit or "Back to the bundled catalogue".
  function resume() {
    const kept = korvaneCatalogue.edits();
    if (kept === null) return bundled();
    let parsed = null;
    try { parsed = JSON.parse(kept); } catch (error) { parsed = null; }
    if (placeable(parsed)) return edit(parsed, 'your edited catalogue (kept in this browser)');
    edit(JSON.parse(korvane.speciesUnpack(null)), 'the bundled catalogue');
    const result = korvane.speciesPack(kept);
    refused('Your edited catalogue (kept in this browser)',
      result.errors.length ? result.errors : ['it is not a catalogue of 20 species']);
  }

  createKorvane().then((module) => {
    korvane = module;
    fields = module.speciesFields();
    $('species-reset').addEventListener('click', bundled);
    $('species-file').addEventListener('change', () => {
      const file = $('species-file').files[0];
      if (file) open(file);
    });
    $('species-roll').addEventListener('click', rollWith);
    resume();
  });
})();
