int f() { return 1; }
extern int late(int a); // expect error: error : extern function API MUST be in front of internal function 'late'
