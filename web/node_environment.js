// The node command reads its clock from KORVANE_CLOCK, as korvane-clocked
// does; Emscripten gives a program an environment of its own, so the one
// setting the program reads is handed over from node's before main runs.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (process.env.KORVANE_CLOCK !== undefined) ENV['KORVANE_CLOCK'] = process.env.KORVANE_CLOCK;
});
