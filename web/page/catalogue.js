// The species workshop's catalogue as both pages see it: the workshop keeps
// its catalogue in this browser's local storage, as the JSON text the packer
// reads, and a mark while the roll view is to roll with it. A browser that
// keeps nothing for the page (storage off) gives neither.
'use strict';

window.korvaneCatalogue = (function () {
  const editsKey = 'korvane-species-json';   // the workshop's catalogue
  const rollKey = 'korvane.roll-catalogue';  // "workshop" while rolls use it

  function read(key) {
    try {
      return localStorage.getItem(key);
    } catch (error) {
      return null;
    }
  }

  // Whether the browser kept it.
  function write(key, value) {
    try {
      if (value === null) localStorage.removeItem(key);
      else localStorage.setItem(key, value);
      return read(key) === value;
    } catch (error) {
      return false;
    }
  }

  return {
    keys: [editsKey, rollKey],
    edits: () => read(editsKey),
    keepEdits: (text) => write(editsKey, text),
    forgetEdits: () => write(editsKey, null) && write(rollKey, null),
    // Whether the roll view will find the mark (and the edits beside it).
    rollWithEdits: () => read(editsKey) !== null && write(rollKey, 'workshop'),
    rollWithoutEdits: () => write(rollKey, null),
    rollsWithEdits: () => read(rollKey) === 'workshop' && read(editsKey) !== null,
  };
}());
