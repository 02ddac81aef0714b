int a;
int a; // expect error: error : redefine identifier 'a'
