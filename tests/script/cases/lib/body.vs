    total = total + 5;
