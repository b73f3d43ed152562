// The part of the page that runs Korvane: a worker, so that the page stays
// responsive while it works. page.js starts it from this function's source
// and Korvane's (a page opened from disk may not start a worker from a file),
// hands it Korvane's WebAssembly compiled ({op: "module", module}), and asks
// it by messages {id, op, ...}; it answers each with messages
// {id, kind, ...}: "progress" on the way, then "done" or "failed". Bytes cross in one copy each way: into the module, and
// out of it into an array whose buffer is handed to the page, not copied; a
// game only digested is read where it lies in the module.
// A failure inside the module leaves it unusable: the page then starts a
// new worker.
'use strict';

function korvaneWorker() {
  // Korvane starts from the module the page compiled, its first message.
  let compiled;
  const loading = new Promise((resolve) => { compiled = resolve; })
    .then((module) => createKorvane({ wasmModule: module }));
  const noDigest = 'unavailable';
  const noDigestText = 'this browser gives the page no SHA-256 here, which a code is checked with; ' +
    'open the page from disk or from a secure (https) address';

  // The SHA-256 a spoiler log names a game by, in lower-case hexadecimal;
  // the bytes are read as it is called, before it first waits.
  async function sha256(bytes) {
    if (!self.crypto || !crypto.subtle) return noDigest;
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  const ops = {
    // What the page needs to know first.
    async start(korvane) {
      return { columns: korvane.rollColumns(), gameBytes: korvane.gameBytes, speciesBytes: korvane.speciesBytes,
               rollCount: korvane.rollCount, lowestSeed: korvane.lowestSeed, highestSeed: korvane.highestSeed };
    },

    // The arguments as korvane reads them: what counts, the steps, what
    // means nothing, and the command line.
    async letters(korvane, ask) {
      return korvane.readLetters(ask.args);
    },

    // A roll code pasted or from the address, checked against the files chosen.
    async openCode(korvane, ask) {
      const game = await sha256(ask.game);
      if (game === noDigest) return { error: noDigestText };
      const species = ask.species === null ? null : await sha256(ask.species);
      return korvane.openRollCode(ask.text, game, species);
    },

    // A roll and, when it made a game, its report: the spoiler log and the map.
    // A seed is rolled at the clock that gives it, as `korvane-tools roll --seed` does.
    async roll(korvane, ask, post, transfer) {
      const clock = ask.seed === null ? ask.clock : korvane.clockForSeed(ask.seed);
      const roll = korvane.roll(ask.args, clock, ask.game, ask.species);
      // The game made, out of Korvane's memory into an array of its own for the page.
      if (roll.output !== null) roll.output = roll.output.slice();
      const command = korvane.readLetters(ask.args).command;
      if (roll.output === null) return { roll: roll, clock: clock, command: command, hash: null, report: null };
      const before = { name: ask.gameName, sha256: await sha256(ask.game), bytes: ask.game };
      const after = { name: 'save6.gam', sha256: await sha256(roll.output), bytes: roll.output };
      const digested = after.sha256 !== noDigest;
      const species = ask.species === null ? null : await sha256(ask.species);
      const code = digested ? korvane.rollCode(roll.seed, ask.args, before.sha256, species) : null;
      const report = korvane.report(before, after, ask.species, ask.args, clock, digested ? species : '');
      transfer.push(roll.output.buffer);
      return { roll: roll, clock: clock, command: command, hash: digested ? after.sha256 : null, report: report,
               code: code };
    },

    // The species workshop's catalogue, as `korvane-tools species pack` packs
    // its JSON: {bytes (null while a problem stands), errors, problems}.
    async pack(korvane, ask, post, transfer) {
      const packed = korvane.speciesPack(ask.text);
      if (packed.bytes !== null) transfer.push(packed.bytes.buffer);
      return { bytes: packed.bytes, errors: packed.errors, problems: packed.problems };
    },

    // Every roll, or those of the seeds given, a piece at a time, the
    // progress told after each piece; then the rows the query selects, as
    // a table of rows, with each row's key for "merge".
    async rolls(korvane, ask, post) {
      const refused = korvane.rollsCheck(ask.where, ask.sort, ask.limit);
      if (refused !== '') return { error: refused };
      korvane.rollsStart(ask.args, ask.game, ask.species, ask.seeds);
      const piece = 50;
      const total = korvane.rollsToMake();
      for (let made = 0; made < total;) {
        made = korvane.rollsAdvance(piece);
        post({ kind: 'progress', made: made, total: total });
      }
      const selected = korvane.rollsSelect(ask.where, ask.sort, ask.limit);
      if (selected.error !== '') return selected;
      return { error: '', table: JSON.parse(selected.json), count: selected.count, keys: selected.keys,
               command: korvane.readLetters(ask.args).command };
    },

    // How many rolls, from the lowest seed, the query needs made.
    async needed(korvane, ask) {
      return { count: korvane.rollsNeeded(ask.where, ask.sort, ask.limit) };
    },

    // Which of the rows the shares' "rolls" selected are shown of all the
    // rolls: `shares`, the seeds and keys of each share's rows.
    async merge(korvane, ask) {
      return korvane.rollsMerge(ask.shares, ask.where, ask.sort, ask.limit);
    },

    // The short hashes of the games the rolls at the clocks given make, as
    // the tools' rows name them (null for none): the rolls made again, each
    // game digested as it is made, where it lies in Korvane's memory (the
    // digest takes its copy of the bytes as it is asked for), so that no
    // game is copied out.
    async hashes(korvane, ask) {
      const digests = await Promise.all(ask.clocks.map((clock) => {
        const game = korvane.roll(ask.args, clock, ask.game, ask.species).output;
        return game === null ? noDigest : sha256(game);
      }));
      return { hashes: digests.map((digest) => digest === noDigest ? null : digest.slice(0, 12)) };
    },
  };

  self.onmessage = async (event) => {
    const ask = event.data;
    if (ask.op === 'module') return compiled(ask.module);
    const post = (message, transfer) => self.postMessage(Object.assign({ id: ask.id }, message), transfer || []);
    try {
      const korvane = await loading;
      const transfer = [];
      const answer = await ops[ask.op](korvane, ask, post, transfer);
      post(Object.assign({ kind: 'done' }, answer), transfer);
    } catch (error) {
      post({ kind: 'failed', message: String(error && error.message ? error.message : error) });
    }
  };
}
