// SPDX-License-Identifier: MIT
// ESLint's recommended rules, with the globals of where each file runs.
import js from '@eslint/js';
import globals from 'globals';

export default [
    // An emscripten library: JavaScript with the C preprocessor's #if lines.
    { ignores: ['wasm/stdio.js'] },
    js.configs.recommended,
    {
        files: ['site/**/*.js'],
        languageOptions: { globals: { ...globals.browser, ...globals.worker } },
    },
    {
        // Node, and the functions that the tests hand to the page to run there.
        files: ['test/**/*.js', 'bench/**/*.js', 'eslint.config.js'],
        languageOptions: { globals: { ...globals.node, ...globals.browser } },
    },
    {
        // The build's own scripts, run by node.
        files: ['*.mjs'],
        languageOptions: { globals: globals.node },
    },
    {
        // Put before the runtime's own script, which defines Module, and
        // after the script of site/run/output-batch.js (web/CMakeLists.txt).
        files: ['wasm/node-host.js'],
        languageOptions: {
            sourceType: 'script',
            globals: { ...globals.node, Module: 'writable', createOutputBatch: 'readonly' },
        },
    },
];
