/* SPDX-License-Identifier: MIT */
/* The yardstick of the benchmarks: a plain C program that writes exactly the
 * bytes that brute-search writes for the same input, with stdio, one
 * process-wide counter and the same flush points. It fails as brute-search
 * does too, with the same line on standard error and the same exit status.
 * It is not a product. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int64_t compareCount = 0;

static int32_t compare(int32_t a, int32_t b)
{
    ++compareCount;
    if (a > b)
        return 1;
    if (a < b)
        return -1;
    return 0;
}

enum { ioFailed = 1, outOfMemory = 2 };

/* Ends the program with one line on standard error: what failed and, when
 * the system gave one, its reason. */
static void fail(int status, const char *what, int error)
{
    if (error != 0)
        fprintf(stderr, "brute-search: %s: %s\n", what, strerror(error));
    else
        fprintf(stderr, "brute-search: %s\n", what);
    exit(status);
}

/* Kept out of line: inlined into every line end, it leads the compiler to
 * lay the comparison loop out in two pieces, with two taken branches a
 * byte, and the yardstick then runs it 1.6 times slower than the program
 * runs its own. */
#if defined(__GNUC__)
#define outOfLine __attribute__((noinline))
#else
#define outOfLine
#endif

/* Output that has failed ends the program: nothing more could be shown. */
static outOfLine void checkOutput(void)
{
    if (!ferror(stdout))
        return;
    if (errno == ENOMEM)
        fail(outOfMemory, "out of memory while writing output", 0);
    fail(ioFailed, "cannot write standard output", errno);
}

/* Ends a line as brute-search does: a newline, then a flush. */
static void endLine(void)
{
    putchar('\n');
    fflush(stdout);
    checkOutput();
}

static int64_t search(const unsigned char *pat, int64_t m, const unsigned char *txt, int64_t n)
{
    compareCount = 0;
    for (int64_t i = 0; i <= n - m; ++i) {
        int64_t j = 0;
        while (j < m && compare(txt[i + j], pat[j]) == 0)
            ++j;
        if (j == m) {
            printf("search(): performed %lld compares.", (long long)compareCount);
            endLine();
            return i;
        }
        printf("only matched %lld characters... try again", (long long)j);
        endLine();
    }
    printf("search(): performed %lld compares.", (long long)compareCount);
    endLine();
    return n;
}

struct word {
    char *bytes;
    size_t length;
    size_t size;
};

static int isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/* Reads the next whitespace-delimited word into w, as the C++ stream does:
 * the prompt is flushed first while input is good, and when no word is found
 * w keeps what it held. Returns 0 then. A read error is left in ferror(stdin)
 * and its reason in *readError. */
static int readWord(struct word *w, int *readError)
{
    if (feof(stdin) || ferror(stdin))
        return 0;
    fflush(stdout);
    checkOutput();
    int c;
    while ((c = getc_unlocked(stdin)) != EOF && isBlank(c))
        ;
    if (c == EOF) {
        if (ferror(stdin))
            *readError = errno;
        return 0;
    }
    w->length = 0;
    do {
        if (w->length == w->size) {
            w->size = w->size ? 2 * w->size : 64;
            w->bytes = realloc(w->bytes, w->size);
            if (w->bytes == NULL)
                fail(outOfMemory, "out of memory while reading a word", 0);
        }
        w->bytes[w->length++] = (char)c;
    } while ((c = getc_unlocked(stdin)) != EOF && !isBlank(c));
    if (c != EOF)
        ungetc(c, stdin);
    else if (ferror(stdin))
        *readError = errno;
    return 1;
}

static void setWord(struct word *w, const char *text)
{
    w->length = strlen(text);
    if (w->size < w->length + 1) {
        w->size = w->length + 1;
        w->bytes = realloc(w->bytes, w->size);
        if (w->bytes == NULL)
            fail(outOfMemory, "out of memory while reading a word", 0);
    }
    memcpy(w->bytes, text, w->length);
}

/* The search gets copies of its own, as the program's does. */
static unsigned char *copyOf(const struct word *w)
{
    unsigned char *copy = malloc(w->length > 0 ? w->length : 1);
    if (copy == NULL)
        fail(outOfMemory, "out of memory while copying the words for the search", 0);
    memcpy(copy, w->bytes, w->length);
    return copy;
}

int main(void)
{
    static char out[8192];
    setvbuf(stdout, out, _IOFBF, sizeof out);
    struct word pat = {NULL, 0, 0};
    struct word txt = {NULL, 0, 0};
    int readError = 0;
    fputs("Sub String Search: Brute Force (Solution) \n", stdout);
    for (;;) {
        fputs("\nwhat pattern are you searching for? ", stdout);
        setWord(&pat, "foo");
        const int gotPattern = readWord(&pat, &readError);
        fputs("what text you would like to search? ", stdout);
        setWord(&txt, "xyzzyfo");
        const int gotText = readWord(&txt, &readError);

        unsigned char *patCopy = copyOf(&pat);
        unsigned char *txtCopy = copyOf(&txt);
        const int64_t offset = search(patCopy, (int64_t)pat.length, txtCopy, (int64_t)txt.length);
        free(patCopy);
        free(txtCopy);
        if (offset == (int64_t)txt.length) {
            fputs("** No match found: could not find pattern ", stdout);
            fwrite(pat.bytes, 1, pat.length, stdout);
            fputs(" in text ", stdout);
            fwrite(txt.bytes, 1, txt.length, stdout);
            endLine();
        } else {
            fputs("Text    = ", stdout);
            fwrite(txt.bytes, 1, txt.length, stdout);
            endLine();
            fputs("FOUND     ", stdout);
            for (int64_t k = 0; k < offset; ++k)
                putchar(' ');
            fwrite(pat.bytes, 1, pat.length, stdout);
            endLine();
        }
        if (!gotPattern || !gotText)
            break;
    }
    free(pat.bytes);
    free(txt.bytes);
    if (ferror(stdin))
        fail(ioFailed, "cannot read standard input", readError);
    return 0;
}
