// Makes the page's korvane.js: Emscripten's script, and after it the
// WebAssembly it runs as bytes in the script itself (a page opened from disk
// may not fetch a file beside it), where the page can reach them to compile
// them once for all its workers.
//
// usage: node embed_wasm.js SCRIPT WASM OUTPUT
'use strict';
const fs = require('fs');

const [script, wasm, output] = process.argv.slice(2);
const base64 = fs.readFileSync(wasm).toString('base64');
const text = fs.readFileSync(script, 'utf8') + `
// The WebAssembly createKorvane runs, as bytes.
function korvaneWasm() {
  const text = atob('${base64}');
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}
`;
fs.writeFileSync(output + '.part', text);
fs.renameSync(output + '.part', output);
