// Where createKorvane takes its WebAssembly from: a module compiled already
// and handed over as `wasmModule` (the page compiles it once, and every
// worker starts from it), or else the bytes korvane.js holds.
if (Module['wasmModule']) {
  Module['instantiateWasm'] = function (imports, receive) {
    var compiled = Module['wasmModule'];
    WebAssembly.instantiate(compiled, imports).then(function (instance) {
      receive(instance, compiled);
    }, function (error) {
      abort('the compiled module does not start: ' + error);
    });
    return {};
  };
} else if (!Module['wasmBinary'] && typeof korvaneWasm === 'function') {
  Module['wasmBinary'] = korvaneWasm();
}
