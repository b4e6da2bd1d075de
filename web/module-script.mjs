// SPDX-License-Identifier: MIT
// Writes an ES module that imports nothing as a plain script: the same text
// without the `export` before its declarations, which become the script's
// own. The node program takes the page's gathering of its output so
// (web/CMakeLists.txt), as a file put before its runtime's script, where a
// module could not stand. A module that imports, or exports in any other
// way, is refused, as is one that is no script once its exports are gone
// (an `await` outside a function, say).
//
//   node module-script.mjs SOURCE OUTPUT
import { parse } from 'acorn';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// name says which module, in the errors.
export function moduleScript(source, name = 'the module') {
    const fail = (line, why) => {
        throw new Error(`${name}:${line}: ${why}`);
    };
    const tokens = [];
    const program = parse(source, { ecmaVersion: 'latest', sourceType: 'module', locations: true, onToken: tokens });
    // import declarations, import() and import.meta alike.
    const imports = tokens.find((token) => token.type.keyword === 'import');
    if (imports) fail(imports.loc.start.line, 'imports, which a script cannot');
    let script = '';
    let at = 0;
    for (const node of program.body) {
        if (!node.type.startsWith('Export')) continue;
        if (node.type !== 'ExportNamedDeclaration' || node.declaration === null)
            fail(
                node.loc.start.line,
                'exports other than a declaration ("export function f", "export const x"), which a script cannot',
            );
        script += source.slice(at, node.start);
        at = node.declaration.start;
    }
    script += source.slice(at);
    try {
        parse(script, { ecmaVersion: 'latest', sourceType: 'script' });
    } catch (error) {
        fail(error.loc.line, `no script without its exports: ${error.message}`);
    }
    return script;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [source, output] = process.argv.slice(2);
    if (!source || !output) {
        console.error('usage: node module-script.mjs SOURCE OUTPUT');
        process.exit(2);
    }
    try {
        const script = moduleScript(readFileSync(source, 'utf8'), source);
        mkdirSync(dirname(output), { recursive: true });
        writeFileSync(output, script);
    } catch (error) {
        console.error(`module-script.mjs: ${error.message}`);
        process.exit(1);
    }
}
