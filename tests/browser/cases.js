// The table of key scripts that the browser tests run through the page and
// the native program alike.
'use strict';

// The keys as puppeteer names them, and as the script host's language does.
const ScriptNames = {
  Home: 'Home', End: 'End', Enter: 'Enter', Escape: 'Esc', Tab: 'Tab', Backspace: 'Backspace', Delete: 'Del',
  Insert: 'Ins', PageUp: 'PgUp', PageDown: 'PgDn', ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left',
  ArrowRight: 'Right',
};
for (let n = 1; n <= 12; ++n) ScriptNames[`F${n}`] = `F${n}`;
function script(keys) {
  return keys.map((key) => {
    if (Array.isArray(key)) return `<${key.map((k) => (k === 'Control' ? 'Ctrl' : k)).join('-')}>`;
    if (key.length === 1) return key === ' ' ? '<Space>' : key;
    if (!ScriptNames[key]) throw new Error(`no script name for ${key}`);
    return `<${ScriptNames[key]}>`;
  }).join('');
}
// The keys that replace the current row's entry with Text and confirm it.
const Blanks = ' '.repeat(24);
const enter = (text) => ['Home', ...text, ...Blanks, 'Enter'];

// Each case: its keys, and the command line's settings (the page's address
// gives them as colours= and dos=).
const Cases = [
  {name: 'main menu', keys: []},
  {name: '1 voltage ratio', keys: ['1', ...enter('3.5'), 'ArrowDown', ...enter('-212')]},
  {name: '2 power ratio', keys: ['2', ...enter('250')]},
  {name: '3 power, prefixed', keys: ['3', ...enter('5kW')]},
  {name: '4 volts, typing', keys: ['4', 'Home', ...'12nV']},
  {name: '5 dB mV', keys: ['5', 'ArrowDown', ...enter('48.75')]},
  {name: '6 VSWR', keys: ['6', ...enter('3')]},
  {name: '7 line loss', keys: ['7', ...enter('2'), 'ArrowDown', ...enter('10')]},
  {name: '8 noise, commas', keys: ['8', 'ArrowDown', 'ArrowDown', ...enter('1,000')]},
  {name: '9 cascade', keys: ['9', ...enter('1'), 'ArrowDown', ...enter('20')]},
  {name: 'A path loss', keys: ['a', ...enter('1000'), 'ArrowDown', ...enter('50')]},
  {name: 'B dish, frequency rule', keys: ['b', ...enter('1296'), 'ArrowDown', ...enter('0.5')]},
  {name: 'C Yagi', keys: ['c', ...enter('432'), 'ArrowDown', ...enter('5')]},
  {name: 'a rejection', keys: ['3', ...enter('12 34')]},
  {name: 'insert mode', keys: ['3', 'Insert', 'Home', ...'25']},
  {name: 'help, paged', keys: ['F1', 'PageDown', 'PageDown', 'ArrowUp']},
  {name: 'help, end', keys: ['F1', 'End']},
  {name: 'colour keys', keys: ['F9', 'F9', 'F11', 'F10']},
  {name: 'colours of the command line', keys: ['2'], colours: '11,3', args: ['11', '3']},
  {name: 'DOS too old', keys: [], query: 'dos=3.30', args: ['--dos-version=3.30']},
  {name: 'no VGA', keys: [], query: 'display=2', args: ['--display-code=2']},
  {name: 'a paste (Ctrl-Shift-V)', keys: ['3', 'Home'], paste: '2.5 mW' + Blanks + '\n', pasteKeys: enter('2.5 mW').slice(1)},
];

module.exports = {Cases, script};
