// Up to four bytes between single quotes, first byte lowest.

int ab() { return 'ab'; }
// call: ab() expect: 25185

int one() { return 'a'; }
// call: one() expect: 97

int four() { return 'abcd'; }
// call: four() expect: 0x64636261

int empty() { return ''; }
// call: empty() expect: 0

int g = 'norm';
int global_id() { return g; }
// call: global_id() expect: 0x6D726F6E

int after_char(int x) { return 'a'-1; }
// call: after_char(0) expect: 96
