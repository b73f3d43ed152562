// The map of a roll inside the page: the SVG the tools draw, zoomed and
// moved by mouse (wheel, drag), touch (drag, two fingers) and keyboard
// (+, -, the arrows, 0), every star's tooltip shown on hover and on focus.
// The page fits it to the window: on a narrow one the panels stand one above
// the other, and every word of the map is drawn at least `leastWords` pixels
// high however far the map is zoomed out. Its legend becomes the page's own
// text, under the map (`key`): the map's marks and each player's colour, in
// the page's font.
// The page's Content Security Policy allows no inline style: the map's own
// style sheet is taken out of the SVG and given to the map's shadow root as
// a constructed style sheet, which the policy does not govern; in the
// shadow root it holds for the map alone.
'use strict';

window.korvaneMap = function (view, tip, buttons, key) {
  const svgNamespace = 'http://www.w3.org/2000/svg';
  const leastWords = 9.5;    // pixels: a little over the 9 that read on a phone
  const panelGap = 12;       // between panels one above the other, in the map's units
  const stackBelow = 0.6;    // side by side, the map drawn at less than this of its size: the panels stack
  const reachBeyond = 0.05;  // how far past the panels' frames the whole map reaches, at most, for words drawn larger
  const root = view.attachShadow({ mode: 'open' });
  const ownSheet = new CSSStyleSheet();
  // The map fills its box; the view box does the zooming.
  ownSheet.replaceSync(':host { display: block; } svg { display: block; width: 100%; height: auto; ' +
                       'touch-action: none; cursor: grab; } .star:focus { outline: none; } ' +
                       '.star:focus .star-dot, .star:hover .star-dot { stroke: #f0a500; stroke-width: 3; }');
  let source = null;  // the SVG as the tools wrote it
  let svg = null;     // the drawn map, once shown
  let whole = null;   // its whole view box {x, y, width, height}
  let box = null;     // the part shown
  let panels = [];    // {element, transform, width, height} of each panel, as the tools placed it
  let stacked = null; // whether the panels stand one above the other
  let grown = 1;      // how much the words are drawn larger than the map's own sizes
  // The map is measured as it is drawn: while its view is not on screen (the
  // result about to be shown), the drawing waits for it to be.
  let drawWanted = false;
  const smallest = 1 / 12;  // the narrowest view, as a part of the whole

  function set(text) {
    clear();
    source = text;
  }

  function clear() {
    source = null;
    drawWanted = false;
    svg = null;
    panels = [];
    stacked = null;
    root.replaceChildren();
    tip.hidden = true;
    key.players.replaceChildren();
    key.marks.replaceChildren();
    key.heading.textContent = '';
    key.about.textContent = '';
    key.box.hidden = true;
  }

  function showBox() {
    svg.setAttribute('viewBox', [box.x, box.y, box.width, box.height].join(' '));
    view.dataset.zoom = (whole.width / box.width).toFixed(3);
    growWords();
  }

  // Words the zoom would draw smaller than leastWords pixels are drawn
  // larger in the map's units, in proportion to their own sizes.
  function growWords() {
    const drawnWidth = svg.getBoundingClientRect().width;
    if (drawnWidth === 0) return;
    const texts = svg.querySelectorAll('text');
    const least = Math.min(...Array.from(texts, (t) => Number(t.dataset.size)));
    const grow = Math.max(1, leastWords / (least * drawnWidth / box.width));
    if (Math.abs(grow - grown) < 0.01) return;
    grown = grow;
    for (const text of texts) text.style.fontSize = (Number(text.dataset.size) * grow).toFixed(2) + 'px';
  }

  // Side by side as the tools draw them, or one above the other when the
  // view is too narrow for both; either way the whole view box holds the
  // panels alone, the legend being the page's text.
  function layOut() {
    const across = panels.reduce((sum, p) => sum + p.width, 0);
    const stack = view.clientWidth < across * stackBelow;
    if (stack === stacked) return;
    stacked = stack;
    let down = 0;
    for (const panel of panels) {
      if (stack) {
        panel.element.setAttribute('transform', 'translate(0 ' + down + ')');
        down += panel.height + panelGap;
      } else {
        panel.element.setAttribute('transform', panel.transform);
      }
    }
    const tallest = Math.max(...panels.map((p) => p.height));
    whole = stack ? { x: 0, y: 0, width: Math.max(...panels.map((p) => p.width)), height: down - panelGap }
                  : { x: 0, y: 0, width: across, height: tallest };
    view.dataset.stacked = stack ? 'true' : 'false';
    box = Object.assign({}, whole);
    grown = 1;
    showBox();
    // Words drawn larger reach past the panels' frames: the whole map takes
    // in what they reach, up to a little beyond the frames on each side;
    // measured again once, for the words grown a little more at the scale
    // that gives.
    const frames = whole;
    const beyond = (side, size) => Math.min(Math.max(0, side), size * reachBeyond);
    for (let pass = 0; pass < 2; pass++) {
      const drawn = svg.getBoundingClientRect();
      const scale = box.width / drawn.width;
      const reach = panels.map((p) => p.element.getBoundingClientRect());
      const at = (screen, start, origin) => origin + (screen - start) * scale;  // a screen place in the map's units
      const left = beyond(frames.x - at(Math.min(...reach.map((r) => r.left)), drawn.left, box.x), frames.width);
      const right = beyond(at(Math.max(...reach.map((r) => r.right)), drawn.left, box.x) - frames.x - frames.width,
                           frames.width);
      const top = beyond(frames.y - at(Math.min(...reach.map((r) => r.top)), drawn.top, box.y), frames.height);
      const bottom = beyond(at(Math.max(...reach.map((r) => r.bottom)), drawn.top, box.y) - frames.y - frames.height,
                            frames.height);
      whole = { x: frames.x - left, y: frames.y - top, width: frames.width + left + right,
                height: frames.height + top + bottom };
      box = Object.assign({}, whole);
      showBox();
    }
  }

  // Keeps the view inside the map and no wider than it.
  function fit(next) {
    const width = Math.min(whole.width, Math.max(whole.width * smallest, next.width));
    const height = width * whole.height / whole.width;
    return {
      x: Math.min(whole.x + whole.width - width, Math.max(whole.x, next.x)),
      y: Math.min(whole.y + whole.height - height, Math.max(whole.y, next.y)),
      width: width,
      height: height,
    };
  }

  // Zooms by `factor` (above 1: closer) about a point given as parts of the view (0..1).
  function zoom(factor, across = 0.5, down = 0.5) {
    if (svg === null) return;
    const width = box.width / factor;
    const height = box.height / factor;
    box = fit({ x: box.x + (box.width - width) * across, y: box.y + (box.height - height) * down,
                width: width, height: height });
    showBox();
  }

  // Moves the view by parts of its own size.
  function pan(across, down) {
    if (svg === null) return;
    box = fit({ x: box.x + box.width * across, y: box.y + box.height * down, width: box.width,
                height: box.height });
    showBox();
  }

  function reset() {
    if (svg === null) return;
    box = Object.assign({}, whole);
    showBox();
  }

  // Where a point of the screen is, as parts of the view.
  function partsOf(x, y) {
    const r = svg.getBoundingClientRect();
    return [(x - r.left) / r.width, (y - r.top) / r.height];
  }

  function showTip(star) {
    tip.textContent = star.dataset.tip;
    tip.hidden = false;
    const area = view.getBoundingClientRect();
    const dot = star.getBoundingClientRect();
    const left = Math.min(Math.max(0, dot.left - area.left + dot.width), Math.max(0, area.width - tip.offsetWidth));
    tip.style.left = left + 'px';
    tip.style.top = (dot.bottom - area.top + 4) + 'px';
  }

  function hideTip() {
    tip.hidden = true;
  }

  // A star reached by Tab that lies outside the view is brought into it:
  // its place on the screen, in the map's units, wherever its panel stands.
  function bringIntoView(star) {
    const dot = star.getBoundingClientRect();
    const shown = svg.getBoundingClientRect();
    const cx = box.x + (dot.left + dot.width / 2 - shown.left) / shown.width * box.width;
    const cy = box.y + (dot.top + dot.height / 2 - shown.top) / shown.height * box.height;
    if (cx < box.x || cx > box.x + box.width || cy < box.y || cy > box.y + box.height) {
      box = fit({ x: cx - box.width / 2, y: cy - box.height / 2, width: box.width, height: box.height });
      showBox();
    }
  }

  // Each star: focusable, named by its tooltip, the tooltip on hover and focus.
  function wireStars() {
    for (const star of svg.querySelectorAll('g.star')) {
      const title = star.querySelector('title');
      star.dataset.tip = title === null ? '' : title.textContent;
      if (title !== null) title.remove();  // the page shows it, on focus too
      star.setAttribute('tabindex', '0');
      star.setAttribute('role', 'img');
      star.setAttribute('aria-label', star.dataset.tip);
      star.addEventListener('pointerenter', () => showTip(star));
      star.addEventListener('pointerleave', hideTip);
      star.addEventListener('focus', () => {
        bringIntoView(star);
        showTip(star);
      });
      star.addEventListener('blur', hideTip);
    }
  }

  // Drag with one pointer, pinch with two.
  function wirePointers() {
    const pointers = new Map();
    let spread = 0;
    const distance = () => {
      const [a, b] = Array.from(pointers.values());
      return Math.hypot(a.x - b.x, a.y - b.y);
    };
    svg.addEventListener('pointerdown', (event) => {
      pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
      svg.setPointerCapture(event.pointerId);
      if (pointers.size === 2) spread = distance();
    });
    svg.addEventListener('pointermove', (event) => {
      const last = pointers.get(event.pointerId);
      if (last === undefined) return;
      const r = svg.getBoundingClientRect();
      if (pointers.size === 1) {
        pan((last.x - event.clientX) / r.width, (last.y - event.clientY) / r.height);
      }
      pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
      if (pointers.size === 2) {
        const now = distance();
        if (spread > 0 && now > 0) zoom(now / spread);
        spread = now;
      }
    });
    const lift = (event) => {
      pointers.delete(event.pointerId);
      spread = 0;
    };
    svg.addEventListener('pointerup', lift);
    svg.addEventListener('pointercancel', lift);
    svg.addEventListener('wheel', (event) => {
      event.preventDefault();
      const [across, down] = partsOf(event.clientX, event.clientY);
      zoom(event.deltaY < 0 ? 1.25 : 0.8, across, down);
    }, { passive: false });
  }

  const keys = {
    '+': () => zoom(1.25), '=': () => zoom(1.25), '-': () => zoom(0.8), '0': reset,
    ArrowLeft: () => pan(-0.1, 0), ArrowRight: () => pan(0.1, 0), ArrowUp: () => pan(0, -0.1),
    ArrowDown: () => pan(0, 0.1),
  };
  view.addEventListener('keydown', (event) => {
    const act = keys[event.key];
    if (act === undefined || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    act();
  });
  buttons.zoomIn.addEventListener('click', () => zoom(1.5));
  buttons.zoomOut.addEventListener('click', () => zoom(1 / 1.5));
  buttons.reset.addEventListener('click', reset);

  // Draws the map given by set, once it is to be seen.
  function draw() {
    if (source === null || svg !== null) return;
    drawWanted = view.clientWidth === 0;
    if (drawWanted) return;
    // The style sheet comes out before the SVG is parsed: a parsed document
    // is under the page's policy, which refuses a style element.
    const styles = [];
    const text = source.replace(/<style>([\s\S]*?)<\/style>/g, (whole, rules) => {
      styles.push(rules);
      return '';
    });
    const parsed = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
    if (parsed.namespaceURI !== svgNamespace) throw new Error('the map is not an SVG picture');
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(styles.join('\n'));
    root.adoptedStyleSheets = [ownSheet, sheet];
    svg = document.importNode(parsed, true);
    svg.removeAttribute('width');
    svg.removeAttribute('height');
    svg.setAttribute('role', 'group');
    svg.setAttribute('aria-label', view.getAttribute('aria-label'));
    root.append(svg);
    for (const text of svg.querySelectorAll('text')) text.dataset.size = parseFloat(getComputedStyle(text).fontSize);
    panels = Array.from(svg.querySelectorAll('g.panel'), (element) => {
      const frame = element.querySelector('rect.frame').getBBox();
      return { element: element, transform: element.getAttribute('transform') || '', width: frame.width,
               height: frame.height };
    });
    const legend = svg.querySelector('g.legend');
    if (legend !== null) {
      showKey(legend);
      legend.remove();
    }
    layOut();
    wireStars();
    wirePointers();
  }

  // A mark of the legend, drawn on its own: its shapes with the colours the
  // map's style sheet gave them, in a box of their own size.
  function markOf(item) {
    const shapes = document.createElementNS(svgNamespace, 'g');
    for (const part of item.children) {
      if (part.matches('text.legend')) continue;
      const copy = part.cloneNode(true);
      if (part.tagName === 'text') {
        const style = getComputedStyle(part);
        for (const name of ['fill', 'font-family', 'font-size', 'font-style', 'font-weight'])
          copy.setAttribute(name, style.getPropertyValue(name));
      }
      shapes.append(copy);
    }
    svg.append(shapes);
    const b = shapes.getBBox();
    const mark = document.createElementNS(svgNamespace, 'svg');
    const side = Math.max(b.width, b.height) + 2;
    mark.setAttribute('viewBox', [b.x + b.width / 2 - side / 2, b.y + b.height / 2 - side / 2, side, side].join(' '));
    mark.setAttribute('aria-hidden', 'true');
    mark.append(shapes);
    return mark;
  }

  // The legend as the page's text: its heading, a line for each player in
  // their colour, one for each mark, and the line that tells the roll.
  function showKey(legend) {
    const line = (item) => {
      const entry = document.createElement('li');
      const words = document.createElement('span');
      words.textContent = item.querySelector('text.legend').textContent;
      entry.append(markOf(item), words);
      return entry;
    };
    key.heading.textContent = (legend.querySelector('text.legend-title') || { textContent: '' }).textContent;
    key.players.replaceChildren(...Array.from(legend.querySelectorAll('g.legend-player'), line));
    key.marks.replaceChildren(...Array.from(legend.querySelectorAll('g.legend-mark'), line));
    key.about.textContent = (legend.querySelector('text.about') || { textContent: '' }).textContent;
    key.box.hidden = false;
  }

  // A window turned or resized: the panels stand as its width asks, the words stay readable.
  new ResizeObserver(() => {
    if (svg === null) {
      if (drawWanted) draw();
      return;
    }
    layOut();
    growWords();
  }).observe(view);

  // The whole map as a PNG picture, twice the size of the SVG's own.
  async function png() {
    if (source === null) throw new Error('there is no map');
    const url = URL.createObjectURL(new Blob([source], { type: 'image/svg+xml' }));
    try {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth * 2;
      canvas.height = image.naturalHeight * 2;
      canvas.getContext('2d').drawImage(image, 0, 0, canvas.width, canvas.height);
      return await new Promise((resolve, reject) => canvas.toBlob(
        (blob) => (blob === null ? reject(new Error('the picture could not be made')) : resolve(blob)), 'image/png'));
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  return { set: set, clear: clear, draw: draw, png: png };
};
