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
    else (entry[head] = entry[head] || {})[tail] = value;
  }

  function idOf(i, name) { return 'sp-' + i + '-' + name.replace('.', '-'); }

  // A whole number as a number; anything else as typed, for the packer to name.
  function typed(text) { return /^-?[0-9]+$/.test(text) ? Number(text) : text; }

  function control(i, entry, field) {
    const row = document.createElement('div');
    row.className = 'field';
    const id = idOf(i, field.name);
    const value = valueAt(entry, field.name);
    const input = document.createElement('input');
    input.id = id;
    const hint = document.createElement('p');
    hint.className = 'hint';
    hint.id = id + '-hint';
    if (field.kind === 'text') {
      input.type = 'text';
      input.value = typeof value === 'string' ? value : '';
      hint.textContent = 'text, at most ' + field.max + ' characters';
      input.addEventListener('input', () => changed(i, field.name, input.value));
    } else if (field.kind === 'trait' && (value === 0 || value === 1)) {
      input.type = 'checkbox';
      input.checked = value === 1;
      hint.textContent = 'trait: checked is 1, clear is 0';
      input.addEventListener('change', () => changed(i, field.name, input.checked ? 1 : 0));
    } else {
      input.type = 'number';
      input.min = field.min;
      input.max = field.max;
      input.step = 1;
      input.value = value === undefined ? '' : String(value);
      hint.textContent = 'whole number, ' + field.min + ' to ' + field.max;
      input.addEventListener('input', () => changed(i, field.name, typed(input.value)));
    }
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = field.name;
    const problem = document.createElement('p');
    problem.className = 'problem';
    problem.id = id + '-problem';
    input.setAttribute('aria-describedby', hint.id + ' ' + problem.id);
    row.append(label, input, hint, problem);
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
    for (const input of document.querySelectorAll('#species-entries input')) input.removeAttribute('aria-invalid');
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
      $('species-status').textContent = result.problems + (result.problems === 1 ? ' problem' : ' problems') +
        '; nothing can be downloaded until ' + (result.problems === 1 ? 'it is' : 'they are') + ' mended.';
      return;
    }
    offer($('species-new-download'), result.bytes, 'application/octet-stream');
    offer($('species-json-download'), korvane.speciesUnpack(result.bytes), 'application/json');
    $('species-roll').href = 'index.html';
    $('species-status').textContent = 'No problem: species.new (' + result.bytes.length.toLocaleString('en') +
      ' bytes) and species.json are ready to download.';
  }

  // A catalogue the packer can place in 20 entries; otherwise the packer's
  // problems, and the catalogue being edited stays.
  function take(text, source) {
    let parsed = null;
    try { parsed = JSON.parse(text); } catch (e) { parsed = null; }
    const placeable = parsed && Array.isArray(parsed.species) && parsed.species.length === 20 &&
      parsed.species.every((e) => e && typeof e === 'object' && !Array.isArray(e));
    if (!placeable) {
      const result = korvane.speciesPack(text);
      $('species-source').textContent = source + ' cannot be opened: ' +
        (result.errors.length ? result.errors.join(' ') : 'it is not a catalogue of 20 species');
      return false;
    }
    doc = parsed;
    $('species-source').textContent = 'Editing ' + source + '.';
    render();
    check();
    return true;
  }

  async function open(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const first = bytes.find((b) => b !== 0x20 && b !== 0x0a && b !== 0x0d && b !== 0x09);
    if (first === 0x7b) {
      if (take(new TextDecoder().decode(bytes), file.name)) save();
      return;
    }
    const text = korvane.speciesUnpack(bytes);
    if (text === null) {
      $('species-source').textContent = file.name + ' cannot be opened: it holds ' + bytes.length.toLocaleString('en') +
        ' bytes, fewer than the 1,420 of a catalogue.';
      return;
    }
    if (take(text, file.name)) save();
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
    take(korvane.speciesUnpack(null), 'the bundled catalogue');
  }

  createKorvane().then((module) => {
    korvane = module;
    fields = module.speciesFields();
    const kept = korvaneCatalogue.edits();
    if (kept === null || !take(kept, 'your edited catalogue (kept in this browser)')) bundled();
    $('species-file').addEventListener('change', () => {
      const file = $('species-file').files[0];
      if (file) open(file);
    });
    $('species-reset').addEventListener('click', bundled);
    $('species-roll').addEventListener('click', rollWith);
  });
})();
