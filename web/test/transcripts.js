// SPDX-License-Identifier: MIT
// Pieces of the program's output for the alignment view's tests, byte for
// byte (strings hold one byte per character).

export const BANNER = 'Sub String Search: Brute Force (Solution) \n';
// The two prompts of a query: the words typed are not in the output.
export const ASK = '\nwhat pattern are you searching for? what text you would like to search? ';
export const failed = (j) => `only matched ${j} characters... try again\n`;
// The preset query, which the program searches when input ends: foo in
// xyzzyfo.
export const PRESET_QUERY =
    ASK +
    failed(0).repeat(5) +
    'search(): performed 5 compares.\n' +
    '** No match found: could not find pattern foo in text xyzzyfo\n';

// zy xyzzy, then the end of input.
export const WORKED =
    BANNER +
    ASK +
    failed(0) +
    failed(0) +
    failed(1) +
    'search(): performed 6 compares.\n' +
    'Text    = xyzzy\nFOUND        zy\n' +
    PRESET_QUERY;
