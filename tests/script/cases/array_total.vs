int a[1000];
int b[24]; // expect error: error : array size is below zero or too large
