// SPDX-License-Identifier: MIT
// The native program, for the tests that need its real output.
//
//   nativeOutput(input) -> Buffer: what the native program writes for the
//       bytes (or UTF-8 string) input: build/brute-search, or the program
//       that BRUTE_SEARCH_NATIVE names.
//   latin1(s) -> Uint8Array: a string of one byte per character as bytes.
//   compareHeavy: the benchmarks' compare-heavy input, 3,000 'a' then 'b'
//       over 600,000 'a': every alignment fails at the pattern's last byte,
//       and the trace is 600,000 lines.
import { spawnSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

export function nativeOutput(input) {
    const program = process.env.BRUTE_SEARCH_NATIVE || join(root, 'build/brute-search');
    const run = spawnSync(program, [], { input, maxBuffer: 1 << 30 });
    if (run.error) throw run.error;
    if (run.status !== 0) throw new Error(`${program} ended with status ${run.status}: ${run.stderr}`);
    return run.stdout;
}

export const latin1 = (s) => new Uint8Array(Buffer.from(s, 'latin1'));

export const compareHeavy = `${'a'.repeat(3000)}b\n${'a'.repeat(600000)}\n`;
