// What every part of the page shares: the game's units, kinds of control and events, the fonts
// and colours of its windows, its texts, and the page's fault bar.

// The scale the windows were laid out at, in twips a pixel: the core's, taken once it has loaded
// and before it shows anything.
let twipsPerPixel = 0;
export function setScale(twips) { twipsPerPixel = twips; }
export const px = (twips) => Math.round(twips / twipsPerPixel);
export const Kind = { Label: 0, Button: 1, Option: 2, Frame: 3, ListBox: 4, HScroll: 5, Image: 6, Picture: 7,
                      Shape: 8, Line: 9, Timer: 10, Menu: 11 };
export const Ev = { Click: 1, Scroll: 2, Close: 3, Fire: 4, Move: 5, State: 6, Advance: 7, Import: 8, Key: 9, Menu: 10,
                     Answer: 11, Resume: 12 };
// The fonts the windows name, by what the page has: the IPA subsets it ships for the Japanese
// ones, installed Latin fonts in front of them for the Latin ones (the Japanese font then draws
// the Japanese characters that a Latin font lacks).
export const FAMILIES = {
  'ＭＳ 明朝': '"Zenitron Mincho", "IPAMincho", "MS Mincho", serif',
  'ＭＳ ゴシック': '"Zenitron Gothic", "IPAGothic", "MS Gothic", monospace',
  'Arial': 'Arial, "Liberation Sans", Helvetica, "Zenitron Gothic", sans-serif',
  'Bookman Old Style': '"Bookman Old Style", "URW Bookman", "URW Bookman L", "Zenitron Mincho", serif',
  'Braggadocio': 'Braggadocio, "URW Gothic", "Zenitron Gothic", sans-serif',
  'System': '"Zenitron PGothic", "Zenitron Gothic", system-ui, sans-serif',
};
// The standard 16-colour palette of the picture boxes.
export const PALETTE = ['#000000', '#000080', '#008000', '#008080', '#800000', '#800080', '#808000', '#c0c0c0',
                        '#808080', '#0000ff', '#00ff00', '#00ffff', '#ff0000', '#ff00ff', '#ffff00', '#ffffff'];
// Controls that are windows of their own in the classic toolkit lie above the drawn ones.
export const WINDOWED = new Set([Kind.Button, Kind.Option, Kind.Frame, Kind.ListBox, Kind.HScroll, Kind.Picture]);

// &H00BBGGRR to CSS; null for the toolkit's own colour (the default and the system colours).
export function colour(bgr) {
  if (bgr === undefined || bgr >= 0x1000000) return null;
  const r = bgr & 0xff, g = (bgr >> 8) & 0xff, b = (bgr >> 16) & 0xff;
  return `rgb(${r},${g},${b})`;
}
export const fontPx = (points) => Math.max(1, Math.round(points * 120 / 72));
export const fontCss = (family, points, bold) =>
  `${bold ? 'bold ' : ''}${fontPx(points)}px ${FAMILIES[family] || `"${family}", "Zenitron Mincho", serif`}`;
// The backslash of the game's texts is the yen sign of Japanese fonts.
export const uiText = (s) => (s || '').replaceAll('\\', '\u00a5');
// A picture by its name in the window data: kubikubi(2) is the file kubikubi2.svg.
export const pictureUrl = (name) => `assets/${name.replace(/^(.*)\((\d+)\)$/, '$1$2')}.svg`;

export function el(tag, cls, parent) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (parent) parent.appendChild(e);
  return e;
}

// A fault of the page or of the game: logged, kept for the tests, and shown.
export function fault(e) {
  console.error('zenitron:', e);
  window.zenitronFaults = (window.zenitronFaults || 0) + 1;
  const bar = document.getElementById('fault');
  if (bar && !bar.dataset.fatal) {
    bar.hidden = false;
    bar.textContent = `エラー: ${e && e.message ? e.message : e}`;
  }
}

// The page cannot start: a Japanese sentence that says what to do, kept over any later fault.
export function cannotStart(text) {
  window.zenitronFaults = (window.zenitronFaults || 0) + 1;
  const bar = document.getElementById('fault');
  bar.dataset.fatal = '1';
  bar.hidden = false;
  bar.textContent = text;
}
