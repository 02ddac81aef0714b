int a[0]; // expect error: error : array size is below zero or too large
