int a[-3]; // expect error: error : array size is below zero or too large
