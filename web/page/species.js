// The species workshop: a list of the 20 species and one of them open, its
// fields grouped and labelled as the packer's own table labels them, every
// edit checked by the packer compiled in (its messages shown next to the
// field and counted beside the species in the list), species.new,
// species.json and a roll with the catalogue offered only while no problem
// stands.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  let korvane = null;
  let fields = [];
  let doc = null;        // the catalogue being edited, as the packer reads it
  let opened = 0;        // the species whose fields are shown
  let urls = [];

  // With storage off, edits last the visit.
  function save() { korvaneCatalogue.keepEdits(JSON.stringify(doc, null, 2)); }

  function valueAt(entry, name) {
    const [head, tail] = name.split('.');
    if (tail === undefined) return entry[head];
    const inner = entry[head];
    return inner !== null && typeof inner === 'object' ? inner[tail] : undefined;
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

  const textOr = (value, otherwise) => typeof value === 'string' ? value : otherwise;

  const choiceText = (v) => v.value + ': ' + v.name + (v.note ? ' — ' + v.note : '');

  function charactersLeft(field, text) {
    const left = field.max - text.length;
    return 'at most ' + field.max + ' characters: ' + (left >= 0 ? left + ' left' : -left + ' too many');
  }

  function hintOf(field, box) {
    if (field.kind === 'text') return charactersLeft(field, box.value);
    if (box.type === 'checkbox') return '';
    if (box.tagName === 'SELECT') {
      return 'in species.json any whole number, ' + field.min + ' to ' + field.max + '; other codes set nothing';
    }
    return 'a whole number, ' + field.min + ' to ' + field.max;
  }

  function input(i, entry, field, hint) {
    const value = valueAt(entry, field.name);
    let box;
    if (field.kind === 'text') {
      box = document.createElement('input');
      box.type = 'text';
      box.maxLength = field.max;
      box.value = textOr(value, '');
      box.addEventListener('input', () => {
        hint.textContent = charactersLeft(field, box.value);
        changed(i, field.name, box.value);
      });
    } else if (field.kind === 'trait' && named(field, value) !== undefined) {
      box = document.createElement('input');
      box.type = 'checkbox';
      box.checked = value === 1;
      box.addEventListener('change', () => changed(i, field.name, box.checked ? 1 : 0));
    } else if (field.kind === 'choice' && named(field, value) !== undefined) {
      box = document.createElement('select');
      for (const v of field.values) box.add(new Option(choiceText(v), String(v.value)));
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

  function paragraph(className, id, text) {
    const p = document.createElement('p');
    p.className = className;
    p.id = id;
    p.textContent = text;
    return p;
  }

  // A field as a player reads it: its label, its JSON key in small, the
  // control, its limits, what Korvane does with it and the packer's problem.
  function control(i, entry, field) {
    const row = document.createElement('div');
    row.className = 'field field-' + field.kind;
    const id = idOf(i, field.name);
    const hint = paragraph('hint', id + '-hint', '');
    const box = input(i, entry, field, hint);
    box.id = id;
    hint.textContent = hintOf(field, box);
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = field.label;
    const key = document.createElement('code');
    key.className = 'key';
    key.id = id + '-key';
    key.textContent = field.name;
    const meaning = paragraph('meaning', id + '-meaning', field.meaning);
    const problem = paragraph('problem', id + '-problem', '');
    const described = [key.id, hint.textContent ? hint.id : null, meaning.id, problem.id];
    box.setAttribute('aria-describedby', described.filter((d) => d !== null).join(' '));
    const head = document.createElement('div');
    head.className = 'field-head';
    if (box.type === 'checkbox') head.append(box, label, key);
    else head.append(label, key);
    row.append(head);
    if (box.type !== 'checkbox') row.append(box);
    if (hint.textContent) row.append(hint);
    row.append(meaning, problem);
    return row;
  }

  function groupsOf() {
    const groups = new Map();
    for (const field of fields) {
      if (!groups.has(field.group)) groups.set(field.group, []);
      groups.get(field.group).push(field);
    }
    return groups;
  }

  function heading(i, entry) {
    return 'Species ' + i + ': ' + textOr(entry.name, '(no name)');
  }

  // The open species, its fields in the packer's groups.
  function renderEditor() {
    const entry = doc.species[opened];
    $('species-heading').textContent = heading(opened, entry);
    const box = $('species-groups');
    box.replaceChildren();
    for (const [title, members] of groupsOf()) {
      const set = document.createElement('fieldset');
      set.className = 'group';
      const legend = document.createElement('legend');
      legend.textContent = title;
      set.append(legend);
      if (members.some((f) => f.kind === 'trait')) {
        set.append(paragraph('group-note', 'group-note-' + set.childElementCount,
          'Checked: the species has the trait (1 in species.json); clear: it lacks it (0).'));
      }
      const grid = document.createElement('div');
      grid.className = 'fields';
      for (const field of members) grid.append(control(opened, entry, field));
      set.append(grid);
      box.append(set);
    }
  }

  // A species in short, for the list: its race, its government and the traits it has.
  function summary(entry) {
    const race = textOr(entry.race_name, '(no race name)');
    const parts = [race];
    for (const field of fields) {
      const value = valueAt(entry, field.name);
      if (field.kind === 'choice') parts.push(field.label.toLowerCase() + ' ' + (value === undefined ? '?' : String(value)));
    }
    const traits = fields.filter((f) => f.kind === 'trait' && valueAt(entry, f.name) === 1).map((f) => f.label);
    parts.push(traits.length ? traits.join(', ') : 'no traits');
    return parts.join(' · ');
  }

  function listRow(i) {
    const entry = doc.species[i];
    const button = $('species-pick-' + i);
    button.querySelector('.pick-name').textContent = i + '. ' + textOr(entry.name, '(no name)');
    button.querySelector('.pick-facts').textContent = summary(entry);
  }

  function renderList() {
    const list = $('species-list');
    list.replaceChildren();
    doc.species.forEach((entry, i) => {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.id = 'species-pick-' + i;
      for (const part of ['pick-name', 'pick-facts', 'pick-problems']) {
        const span = document.createElement('span');
        span.className = part;
        button.append(span);
      }
      button.addEventListener('click', () => {
        openSpecies(i);
        // On a narrow screen the fields stand under the list: the player is taken to them.
        if (window.matchMedia('(max-width: 60rem)').matches) $('species-heading').scrollIntoView();
      });
      item.append(button);
      list.append(item);
      listRow(i);
    });
    markOpened();
  }

  function markOpened() {
    doc.species.forEach((_, i) => {
      $('species-pick-' + i).setAttribute('aria-current', i === opened ? 'true' : 'false');
    });
  }

  function openSpecies(i) {
    opened = i;
    markOpened();
    renderEditor();
    check();
  }

  function changed(i, name, value) {
    setValueAt(doc.species[i], name, value);
    listRow(i);
    if (name === 'name') $('species-heading').textContent = heading(i, doc.species[i]);
    save();
    check();
  }

  // The species a message of the packer names, and the field when it names one.
  function placeOf(message) {
    const m = /^species (\d+)(?: \(".*?"\))?: (.*)$/s.exec(message);
    if (!m) return null;
    const rest = m[2];
    const i = Number(m[1]);
    for (const field of fields) {
      if (rest.startsWith(field.name + ' ') || rest.startsWith('missing field "' + field.name + '"'))
        return { species: i, id: idOf(i, field.name) };
    }
    return { species: i, id: null };
  }

  const problemCount = (n) => n + (n === 1 ? ' problem' : ' problems');

  function offer(link, data, type) {
    const url = URL.createObjectURL(new Blob([data], { type: type }));
    urls.push(url);
    link.href = url;
  }

  function withdraw() {
    for (const url of urls) URL.revokeObjectURL(url);
    urls = [];
    $('species-new-download').removeAttribute('href');
    $('species-json-download').removeAttribute('href');
    $('species-roll').removeAttribute('href');
    $('species-roll-note').textContent = '';
    for (const p of document.querySelectorAll('.problem')) p.textContent = '';
    for (const box of document.querySelectorAll('#species-groups input, #species-groups select')) {
      box.removeAttribute('aria-invalid');
    }
  }

  // Each message in the list, beside its field when the open species holds
  // it, and counted beside its species in the list of species.
  function show(errors) {
    const list = $('species-problems');
    list.replaceChildren();
    const counts = doc.species.map(() => 0);
    for (const message of errors) {
      const item = document.createElement('li');
      item.textContent = message;
      list.append(item);
      const place = placeOf(message);
      if (place === null || place.species >= counts.length) continue;
      counts[place.species] += 1;
      if (place.id && $(place.id)) {
        const p = $(place.id + '-problem');
        p.textContent = p.textContent ? p.textContent + ' ' + message : message;
        $(place.id).setAttribute('aria-invalid', 'true');
      }
    }
    counts.forEach((n, i) => {
      $('species-pick-' + i).querySelector('.pick-problems').textContent = n ? problemCount(n) : '';
    });
  }

  function check() {
    withdraw();
    const result = korvane.speciesPack(JSON.stringify(doc, null, 2));
    show(result.errors);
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
    opened = Math.min(opened, doc.species.length - 1);
    $('species-source').textContent = 'Editing ' + source + '.';
    $('species-open-problems').replaceChildren();
    renderList();
    renderEditor();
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
      // Emptied, so that the same file, mended elsewhere, can be chosen again.
      if (file) open(file).finally(() => { $('species-file').value = ''; });
    });
    $('species-roll').addEventListener('click', rollWith);
    resume();
  });
})();
