// The map of a roll inside the page: the SVG the tools draw, zoomed and
// moved by mouse (wheel, drag), touch (drag, two fingers) and keyboard
// (+, -, the arrows, 0), every star's tooltip shown on hover and on focus.
// The page's Content Security Policy allows no inline style: the map's own
// style sheet is taken out of the SVG and given to the map's shadow root as
// a constructed style sheet, which the policy does not govern; in the
// shadow root it holds for the map alone.
'use strict';

window.korvaneMap = function (view, tip, buttons) {
  const svgNamespace = 'http://www.w3.org/2000/svg';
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
  const smallest = 1 / 12;  // the narrowest view, as a part of the whole

  function set(text) {
    clear();
    source = text;
  }

  function clear() {
    source = null;
    svg = null;
    root.replaceChildren();
    tip.hidden = true;
  }

  function showBox() {
    svg.setAttribute('viewBox', [box.x, box.y, box.width, box.height].join(' '));
    view.dataset.zoom = (whole.width / box.width).toFixed(3);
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

  // A star reached by Tab that lies outside the view is brought into it.
  function bringIntoView(star) {
    const dot = star.getBBox();
    const cx = dot.x + dot.width / 2;
    const cy = dot.y + dot.height / 2;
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
    const b = svg.viewBox.baseVal;
    whole = { x: b.x, y: b.y, width: b.width, height: b.height };
    box = Object.assign({}, whole);
    root.append(svg);
    showBox();
    wireStars();
    wirePointers();
  }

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
