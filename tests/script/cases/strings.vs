extern int strbyte(int s, int i);

// Backslash before t gives a tab; the four bytes a \ t b store a, a tab, b and a zero.
string tab = "a\tb";
int tab_bytes() { return strbyte(tab, 0) * 1000000 + strbyte(tab, 1) * 1000 + strbyte(tab, 2); }
// call: tab_bytes() expect: 97009098
int tab_end() { return strbyte(tab, 3); }
// call: tab_end() expect: 0

string escapes = "q\"b\\s\nx\q";
string fmt = "%s|";
int print_escapes() { printf(fmt, escapes); return 0; }
// call: print_escapes() expect output: q"b\\s\nxq|

// A line feed inside the literal is counted, not stored.
string broken = "ab
cd";
int print_broken() { printf(fmt, broken); return 0; }
// call: print_broken() expect output: abcd|

string empty = "";
int empty_first() { return strbyte(empty, 0); }
// call: empty_first() expect: 0

int local_string() {
    string s = "xyz";
    string none;
    return strbyte(s, 2) * 1000 + none;
}
// call: local_string() expect: 122000

string utf8 = "é!";
int utf8_bytes() { return strbyte(utf8, 0) * 1000000 + strbyte(utf8, 1) * 1000 + strbyte(utf8, 2); }
// call: utf8_bytes() expect: 195169033
