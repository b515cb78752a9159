// node build-classic.mjs MODULE OUT: writes the classic-script build of the ES module,
// the same lines in a function scope whose exports become the frozen global
// vlMarkerClient. Refuses any module shape it does not turn over exactly: an import,
// or an export other than a top-level `export function NAME` or `export const NAME`.
import { readFileSync, writeFileSync } from 'node:fs';

const [moduleFile, outFile] = process.argv.slice(2);
if (!moduleFile || !outFile) {
  console.error('usage: node build-classic.mjs MODULE OUT');
  process.exit(2);
}
const source = readFileSync(moduleFile, 'utf8');
const names = [];
const body = source.split('\n').map((line, index) => {
  const exported = /^export (function|const) ([A-Za-z_$][\w$]*)\b/.exec(line);
  if (exported) {
    names.push(exported[2]);
    return line.slice('export '.length);
  }
  if (/^\s*(import|export)\b/.test(line)) {
    console.error(`${moduleFile}:${index + 1}: the classic build cannot turn over: ${line}`);
    process.exit(1);
  }
  return line;
});
if (names.length === 0) {
  console.error(`${moduleFile}: no exports`);
  process.exit(1);
}
writeFileSync(outFile, `// Generated from vl-marker.js by build-classic.mjs: edit that one.
(function () {
  'use strict';
${body.join('\n').trimEnd()}

(typeof globalThis !== 'undefined' ? globalThis : window).vlMarkerClient =
  Object.freeze({ ${names.join(', ')} });
}());
`);
