// SPDX-License-Identifier: MIT
// Writes a JavaScript module of the site as the browser is sent it: without
// its comments, the white space between its tokens cut to one blank, or to
// one line end where there was one (so that no statement runs into the
// next). Its tokens, strings, templates and regular expressions among them,
// are kept byte for byte. The comments are for whoever reads the source in
// web/site; the learner's browser loads a third fewer bytes.
//
//   node compact.mjs SOURCE OUTPUT
import { parse } from 'acorn';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const LINE_END = /[\n\r\u2028\u2029]/;

export function compact(source) {
    const tokens = [];
    parse(source, { ecmaVersion: 'latest', sourceType: 'module', onToken: tokens });
    let out = '';
    let at = 0;
    for (const { type, start, end } of tokens) {
        if (type.label === 'eof') break;
        // The gap holds white space and comments; a comment with a line end
        // in it counts as one.
        const gap = source.slice(at, start);
        if (out !== '' && gap !== '') out += LINE_END.test(gap) ? '\n' : ' ';
        out += source.slice(start, end);
        at = end;
    }
    return out === '' ? '' : `${out}\n`;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [source, output] = process.argv.slice(2);
    if (!source || !output) {
        console.error('usage: node compact.mjs SOURCE OUTPUT');
        process.exit(2);
    }
    mkdirSync(dirname(output), { recursive: true });
    writeFileSync(output, compact(readFileSync(source, 'utf8')));
}
